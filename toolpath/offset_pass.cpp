// The radius offset compensation pass. Each side pass collects one compensated
// contour at a time, then queues each run of it that has an offset and walks
// it once: at every junction the previous offset element is ended (at the
// crossing of the two offset elements of an inner corner where that lies near
// the part, else at its own offset end followed by a corner arc about the
// programmed corner; where the offset changes, by a step at the programmed
// point) and the last element closes the copy.
#include "toolpath/offset_pass.h"

#include <cmath>
#include <vector>

#include "toolpath/offset_band.h"
#include "toolpath/offset_loops.h"

namespace fieldray::toolpath {
namespace {

const double kPi = 4.0 * std::atan(1.0);
constexpr double kNone = 0;  // an argument left empty

int Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// P + d n(T), n(T) the unit vector at angle T.
Point2D Displace(const Point2D& p, double d, double t) {
  const double s = SgnNonNeg(d);
  return {p.X + std::fabs(d) * std::sin(s * kPi / 2 + t), p.Y - std::fabs(d) * std::cos(s * kPi / 2 + t)};
}

// Normal angle on the right of a line's direction (ux, uy).
double LineNormal(double ux, double uy) { return ux < 0 ? ArcCos(uy) : 2 * kPi - ArcCos(uy); }

Point2D Tangent(double t) { return {Round2(std::cos(kPi / 2 + t)), Round2(std::sin(kPi / 2 + t))}; }

std::int32_t DirOf(std::int32_t code) { return code == 2 ? 1 : -1; }

// One run of a contour's elements that have an offset, queued, and what
// the joint from its last element to its first needs: that last element
// (the last that does not collapse) and the offset of the run's last one.
struct RunInput {
  std::int32_t Queued = 0;
  std::size_t Base = 0;  // index in the contour of the run's first element
  Point2D RunEnd;        // where the run's last element ends
  std::int32_t LastCode = 0;
  Point2D KeptFrom, KeptTo, LastCentre;
  double LastRadius = 0;
  double LastD = 0;
};

// Builds the copy of one queued run: all its state is the copy being built
// and the two elements at the joint it is working on.
struct CopyBuilder {
  CopyBuilder(RadiusOffset& ro, const std::vector<ProgrammedElement>& contour, const RunInput& run)
      : Ro(ro), Contour(contour), Queued(run.Queued), Base(run.Base), Current(run.RunEnd), LastCode(run.LastCode),
        KeptFrom(run.KeptFrom), KeptTo(run.KeptTo), LastCentre(run.LastCentre), LastRadius(run.LastRadius),
        LastD(run.LastD), D(run.LastD) {}

  RadiusOffset& Ro;
  const std::vector<ProgrammedElement>& Contour;
  const std::int32_t Queued;
  const std::size_t Base;
  const Point2D Current;
  std::int32_t LastCode;  // the previous element's code
  const Point2D KeptFrom, KeptTo, LastCentre;
  const double LastRadius, LastD;
  double D;              // the current element's offset
  std::size_t Here = 0;  // index in the contour of the element being offset
  std::size_t PrevHere = 0;  // and of the previous one

  // The copy being built and the two elements at the joint.
  Point2D A, B, S, E0, P, Q, O, PrevO, ClosingPoint;
  Point2D QAt;  // the programmed point Q was offset from
  double Tend = 0, T0 = 0, T1 = 0;
  std::int32_t PrevDir = 0;
  double PrevR = 0;
  double PrevD = 0;          // offset of the previous element
  bool StepToStart = false;  // a closed copy whose offset changes at its start
  Point2D StartPoint;
  bool Closed = false;
  std::int32_t Index = 0;
  bool Skip = false;
  std::int32_t CurrentDir = 0;  // the current element's arc direction, 0 a line
  double CurrentR = 0;          // and its radius
  Point2D Ex, Tx;  // rounded end tangent of the previous element, start tangent of the current

  void Add(std::int32_t code, double x, const Point2D& at, const Point2D& centre, double radius) {
    AddOffsetElement(Ro, code, x, at.X, at.Y, centre.X, centre.Y, radius);
  }

  // Sign of an emitted arc's radius from the angles its end points make.
  static double SignedRadius(const AnglePair& angles, std::int32_t dir, double r, double rho) {
    const int s = Sgn(std::sin(static_cast<double>(angles.EndAngle) - angles.StartAngle));
    return s == 0 ? Sgn(r) * rho : -dir * s * rho;
  }

  void EmitPrevious(const Point2D& x) {
    if (LastCode == 1) {
      Add(1, D, x, {}, 0);
      return;
    }
    const double rho1 = std::fabs(PrevR) - PrevDir * PrevD;
    Point2D from = S;
    if (WholeTurn(Contour[PrevHere]) && ArcSweep(PrevO, S, x, PrevDir) < kPi) {
      // A whole turn between a lead-in and a lead-out runs on past where
      // its copy started: a half turn first, so that neither arc is the
      // sliver between the two. It takes the whole turn's attributes.
      const double r = std::hypot(S.X - PrevO.X, S.Y - PrevO.Y);
      const double k = r == 0 ? 0 : rho1 / r;
      const Point2D half{PrevO.X - (S.X - PrevO.X) * k, PrevO.Y - (S.Y - PrevO.Y) * k};
      const bool hold = Ro.HoldAttributes;
      Ro.HoldAttributes = true;
      Add(PrevDir == -1 ? 3 : 2, D, half, PrevO, SignedRadius(ArcAngles(S, half, PrevO, rho1), PrevDir, PrevR, rho1));
      Ro.HoldAttributes = hold;
      from = half;
    }
    const AnglePair angles = ArcAngles(from, x, PrevO, rho1);
    Add(PrevDir == -1 ? 3 : 2, D, x, PrevO, SignedRadius(angles, PrevDir, PrevR, rho1));
  }

  void StartAt(Point2D x) {
    ClosingPoint = x;
    if (!Closed) x = P;
    E0 = StartPoint = x;
    Add(0, kNone, x, {}, kNone);
  }

  void EmitOrStart(const Point2D& x) {
    E0 = x;
    if (Index > 1)
      EmitPrevious(x);
    else
      StartAt(x);
  }

  bool Reversal() const { return std::cos(Tend - T0) < kReversalCosine; }

  // Whether the previous copy may end, and the current one start, at the
  // crossing `x`: the previous copy from where it starts to `x` keeps
  // within the band, and so does the current copy from `x` to its own
  // offset end, where it ends should the next crossing be refused. Any
  // other crossing runs the copy out of the band.
  bool Keeps(const Point2D& x) const {
    const Point2D end = Displace(B, D, T1);
    if (!PieceInBand(Contour, D, x, end, CurrentDir, O, std::fabs(CurrentR) - CurrentDir * D, Here)) return false;
    if (Index <= 1) return true;
    return PieceInBand(Contour, D, S, x, LastCode == 1 ? 0 : PrevDir, PrevO, std::fabs(PrevR) - PrevDir * D, Here);
  }

  // Ends the previous copy at the crossing `x`, or, where that lies beyond
  // the part, turns round the programmed corner.
  void JoinAt(const Point2D& x) {
    if (!Keeps(x))
      OuterCorner(!Reversal());
    else
      EmitOrStart(x);
  }

  // Where the offset changes between two elements the previous copy ends at
  // its own offset end and a step at the programmed point joins it to the
  // current copy's start.
  // Where the two offsets meet at one point there is no step.
  void SideStep() {
    E0 = P;
    if (Index > 1) {
      EmitPrevious(Q);
      Ro.HoldAttributes = true;
      if (PointDist(Q, P) != 0) Add(1, D, P, {}, 0);
    } else {
      ClosingPoint = Q;
      StepToStart = Closed && PointDist(Q, P) != 0;
      StartPoint = P;
      Add(0, kNone, P, {}, kNone);
    }
  }

  // The corner arc about the programmed corner from the previous copy's end
  // to the next copy's start, turning in the outer corner's sense; with
  // `shortWay` (an inner joint that has no usable crossing) it takes the
  // shorter way round, so that it never loops about the corner.
  void OuterCorner(bool shortWay = false) {
    if (Index > 1) {
      E0 = Q;
      EmitPrevious(Q);
      if (TwoCorners()) return;
      // Past a dropped arc the corner is where the previous copy ends; the
      // current one then runs on from the corner arc's end.
      const Point2D& corner = QAt;
      const AnglePair angles = ArcAngles(Q, Displace(corner, D, T0), corner, D);
      if (std::fabs(angles.StartAngle / DegreeFactor - angles.EndAngle / DegreeFactor) > kLeastCornerArcDegrees) {
        E0 = Displace(corner, std::fabs(D), angles.EndAngle);
        Ro.HoldAttributes = true;
        std::int32_t code = D > 0 ? 3 : 2;
        const double counterClockwise = Turn(static_cast<double>(angles.EndAngle) - angles.StartAngle);
        if (shortWay && (code == 3 ? counterClockwise : 2 * kPi - counterClockwise) > kPi) code = 5 - code;
        Add(code, D, E0, corner, std::fabs(D));
      } else if (CurrentDir != 0 && corner.X == A.X && corner.Y == A.Y && PointDist(Q, P) != 0) {
        // Too small a turn for a corner arc: an arc's copy still starts on
        // its own circle, a step of a fraction of a millimetre on.
        E0 = P;
        Ro.HoldAttributes = true;
        Add(1, D, P, {}, 0);
      }
    } else {
      ClosingPoint = Q;
      E0 = StartPoint = P;
      Add(0, kNone, P, {}, kNone);
    }
  }

  // Past a dropped arc whose ends lie nearer than twice the offset, the
  // corner arcs about both ends meet: the copy turns round the first to
  // where they cross and round the second to the current copy's start.
  bool TwoCorners() {
    const double gap = std::hypot(A.X - QAt.X, A.Y - QAt.Y), d = std::fabs(D);
    if (gap == 0 || gap > 2 * d + kTouchMm) return false;
    const double h = std::sqrt(std::fmax(0, d * d - gap * gap / 4));
    const double ux = (A.X - QAt.X) / gap, uy = (A.Y - QAt.Y) / gap;
    const Point2D m{(A.X + QAt.X) / 2, (A.Y + QAt.Y) / 2};
    const Point2D x = BesideJoint({m.X - h * uy, m.Y + h * ux}, {m.X + h * uy, m.Y - h * ux});
    Ro.HoldAttributes = true;
    Add(D > 0 ? 3 : 2, D, x, QAt, d);
    Add(D > 0 ? 3 : 2, D, P, A, d);
    E0 = P;
    return true;
  }

  // Of two points where offset elements cross, the one beside the joint:
  // nearer the middle of the two copies' ends there.
  Point2D BesideJoint(const Point2D& a, const Point2D& b) const {
    const Point2D mid{(Q.X + P.X) / 2, (Q.Y + P.Y) / 2};
    return std::hypot(b.X - mid.X, b.Y - mid.Y) < std::hypot(a.X - mid.X, a.Y - mid.Y) ? b : a;
  }

  void LineAfterLine() {
    const double det = Tx.Y * Ex.X - Tx.X * Ex.Y;
    if (det != 0) {
      const double c1 = Ex.X * Q.Y - Ex.Y * Q.X;
      const double c2 = Tx.Y * P.X - Tx.X * P.Y;
      JoinAt({(c1 * Tx.X + c2 * Ex.X) / det, (c1 * Tx.Y + c2 * Ex.Y) / det});
    } else if (Reversal() || (Index > 1 && PointDist(Q, P) > kTouchMm)) {
      // Turning back, or running on past a dropped arc to a copy that does
      // not continue this one: round the corner.
      OuterCorner();
    } else if (Index <= 1) {
      StartAt(P);
      if (Queued == 1) ClosingPoint = Q;
    }
  }

  void LineAfterArc() {
    const double rho1 = std::fabs(PrevR) - PrevDir * D;
    const double vx = P.X - PrevO.X, vy = P.Y - PrevO.Y;
    const double along = vx * Tx.X + vy * Tx.Y;
    const double h = std::sqrt(std::fabs(vx * vx + vy * vy - along * along));
    const double sigma = Sgn(-vx * std::cos(T0) - vy * std::sin(T0));
    const double kappa = PrevDir * SgnNonNeg(D);
    Point2D x;
    if (h > rho1 + kTouchMm) {
      // The line misses the arc's offset circle: the arc ends on it.
      OuterCorner(!Reversal());
      return;
    }
    if (sigma == 0) {
      // The centre lies on the line: it crosses the circle a radius either way.
      const Point2D u{std::cos(kPi / 2 + T0), std::sin(kPi / 2 + T0)};
      x = BesideJoint({PrevO.X + rho1 * u.X, PrevO.Y + rho1 * u.Y}, {PrevO.X - rho1 * u.X, PrevO.Y - rho1 * u.Y});
    } else if (h >= rho1) {
      x = {PrevO.X - sigma * h * std::cos(T0), PrevO.Y - sigma * h * std::sin(T0)};
    } else {
      const double alpha = ArcCos(h / rho1);
      const double t = T0 + sigma * kappa * alpha;
      x = {PrevO.X - sigma * rho1 * std::cos(t), PrevO.Y - sigma * rho1 * std::sin(t)};
    }
    JoinAt(x);
  }

  static bool WholeTurn(const ProgrammedElement& e) {
    return e.Dir != 0 && e.From.X == e.To.X && e.From.Y == e.To.Y;
  }

  void DropArc() {
    Skip = true;
    --Index;
  }

  void ArcAfterLine(std::int32_t dir, double r) {
    if (dir * D >= std::fabs(r)) {
      DropArc();
      return;
    }
    const double rho = std::fabs(r) - dir * D;
    const double vx = O.X - Q.X, vy = O.Y - Q.Y;
    const double h = std::fabs(vx * Ex.Y - vy * Ex.X);
    if (h > rho + kTouchMm) {
      // The arc's offset circle misses the line's: it starts on its own circle.
      OuterCorner(!Reversal());
      return;
    }
    const double alpha = ArcCos(h / rho);
    const double sigma = Sgn(vx * std::cos(Tend) + vy * std::sin(Tend));
    const double kappa = dir * SgnNonNeg(D);
    if (sigma == 0) {
      const Point2D u{std::cos(kPi / 2 + Tend), std::sin(kPi / 2 + Tend)};
      JoinAt(BesideJoint({O.X + rho * u.X, O.Y + rho * u.Y}, {O.X - rho * u.X, O.Y - rho * u.Y}));
      return;
    }
    const double t = Tend - sigma * kappa * alpha;
    JoinAt({O.X - sigma * rho * std::cos(t), O.Y - sigma * rho * std::sin(t)});
  }

  void ArcAfterArc(std::int32_t dir, double r) {
    if (PrevDir * D >= std::fabs(PrevR)) {
      E0 = S;
      return;
    }
    if (dir * D >= std::fabs(r)) {
      DropArc();
      return;
    }
    if (Queued == 1) {
      ClosingPoint = E0;
      Add(0, kNone, Closed ? E0 : P, {}, kNone);
      if (!Closed) E0 = P;
      return;
    }
    const double rho1 = std::fabs(PrevR) - PrevDir * D;
    const double rho2 = std::fabs(r) - dir * D;
    const double dist = PointDist(PrevO, O);
    if (dist == 0) {
      // Concentric: the same circle, unless the path turns back along it.
      if (std::fabs(rho1 - rho2) > kTouchMm) {
        OuterCorner(!Reversal());
        return;
      }
      E0 = P;
    } else {
      const double a = (dist * dist - rho2 * rho2 + rho1 * rho1) / (2 * dist);
      if (std::fabs(a) > rho1 + kTouchMm) {
        // The offset circles do not meet: each arc keeps to its own.
        OuterCorner(!Reversal());
        return;
      }
      // Of the two points where the offset circles cross, the trim is the
      // one beside the joint, between the two copies' ends there.
      const double w2 = rho1 * rho1 - a * a;
      const double w = w2 < 0 ? 0 : std::sqrt(w2);
      const double ux = (O.X - PrevO.X) / dist, uy = (O.Y - PrevO.Y) / dist;
      const Point2D m{PrevO.X + a * ux, PrevO.Y + a * uy};
      const Point2D x = BesideJoint({m.X - w * uy, m.Y + w * ux}, {m.X + w * uy, m.Y - w * ux});
      if (!Keeps(x)) {
        OuterCorner(!Reversal());
        return;
      }
      E0 = x;
    }
    if (Index > 1)
      EmitPrevious(E0);
    else
      StartAt(E0);
  }

  // An arc whose radius is smaller than the offset towards its centre takes
  // the offset as its radius, so that its offset radius is 0 and it is left
  // out. Its angles come from its own radius where its centre is given:
  // points that do not lie on the enlarged circle give no angles on it.
  double CollapsedRadius(double r, std::int32_t dir, const Point2D& centre = {-9999, 0}) const {
    if (centre.X != -9999 || !(dir * D > std::fabs(r))) return r;
    return std::fabs(D) * Sgn(r);
  }

  // Angles of the arc from `from` to `to`: from its radius when its centre is
  // marked as still to be worked out (the centre is set then), else about `centre`.
  AnglePair ArcEnds(const Point2D& from, const Point2D& to, Point2D& centre, double r, std::int32_t dir) {
    if (centre.X == -9999) {
      const ArcSolution arc = OffsetArcFromRadius(from, to, r, dir, Ro.Reports);
      centre = arc.Centre;
      return {arc.StartAngle, arc.EndAngle};
    }
    return ArcAngles(from, to, centre, r);
  }

  void Build() {
    // An active contour with nothing queued after its start has nothing to offset.
    if (Queued == 0) return;

    // The last element's end normal: the first junction joins it to the first.
    Tend = 0;
    const Point2D p0 = KeptFrom, p1 = KeptTo;
    if (LastCode == 1) {
      if (PointDist(p0, p1) != 0) {
        const double len = PointDist(p0, p1);
        Tend = LineNormal((p1.X - p0.X) / len, (p1.Y - p0.Y) / len);
      }
    } else {
      const std::int32_t dir = DirOf(LastCode);
      double r = LastRadius;
      Point2D centre = LastCentre;
      const AnglePair angles = ArcEnds(p0, p1, centre, CollapsedRadius(r, dir, centre), dir);
      r = CollapsedRadius(r, dir);
      Tend = angles.EndAngle + (LastCode == 2 ? kPi : 0);
      PrevO = centre;
      PrevDir = dir;
      PrevR = r;
    }
    if (LastCode == 1) PrevDir = 0;
    PrevD = LastD;
    StepToStart = false;
    Ex = Tangent(Tend);

    std::int16_t code = 88;
    OffsetValues v;
    GetOffsetInput(Ro, code, v);
    A = {v.F2, v.F3};
    Closed = A.X == Current.X && A.Y == Current.Y;
    Index = 1;
    E0 = S = A;
    // Past collapsed last elements the first joint spans them, as a joint
    // past a dropped arc does.
    QAt = Closed ? p1 : A;
    Q = Displace(QAt, PrevD, Tend);
    Skip = QAt.X != A.X || QAt.Y != A.Y;

    std::int32_t dir = -1;
    double r = 0;
    PrevHere = Base + static_cast<std::size_t>(Queued) - 1;
    const std::int32_t firstOutput = Ro.OutputCount;
    for (std::int32_t k = 0; k < Queued; ++k) {
      Here = Base + static_cast<std::size_t>(k);
      code = 0;
      GetOffsetInput(Ro, code, v);
      D = v.F1;
      B = {v.F2, v.F3};
      O = {v.F4, v.F5};
      r = v.F6;
      int kind;
      if (code == 1) {
        kind = LastCode == 1 ? 1 : 2;
        const double len = PointDist(A, B) + 1e-09;
        T0 = T1 = LineNormal((B.X - A.X) / len, (B.Y - A.Y) / len);
      } else {
        dir = DirOf(code);
        kind = LastCode == 1 ? 3 : 4;
        const AnglePair angles = ArcEnds(A, B, O, CollapsedRadius(r, dir, O), dir);
        r = CollapsedRadius(r, dir);
        T0 = angles.StartAngle + (code == 2 ? kPi : 0);
        T1 = angles.EndAngle + (code == 2 ? kPi : 0);
      }
      Tx = Tangent(T0);
      CurrentDir = code == 1 ? 0 : dir;
      CurrentR = code == 1 ? 0 : r;
      if (!Skip) {
        Q = Displace(A, PrevD, Tend);
        QAt = A;
      }
      P = Displace(A, D, T0);
      Ro.HoldAttributes = false;

      Skip = false;
      const JointChoice choice = ChooseJoint({LastCode, code, PrevD, D, Tend, T0, r, Index <= 1});
      if (choice == JointChoice::Step) {
        SideStep();
      } else if (choice == JointChoice::LeaveOut) {
        DropArc();
      } else if (choice == JointChoice::CornerArc) {
        OuterCorner();
      } else if (kind == 1) {
        LineAfterLine();
      } else if (kind == 2) {
        LineAfterArc();
      } else if (kind == 3) {
        ArcAfterLine(dir, r);
      } else {
        ArcAfterArc(dir, r);
      }

      if (!Skip) {
        S = E0;
        LastCode = code;
        PrevO = O;
        PrevDir = code == 1 ? 0 : dir;
        PrevR = r;
        PrevD = D;
        PrevHere = Here;
        Tend = T1;
        Ex = Tangent(T1);
      }
      A = B;
      ++Index;
    }

    // A contour whose every element collapsed has no copy.
    if (Ro.OutputCount == firstOutput) return;
    // The last copy closes at the first one's start, or where that would
    // run it out of the band (or the contour is open) at its own offset end.
    const Point2D ownEnd = Skip ? Q : Displace(B, D, Tend);
    E0 = ClosingPoint;
    if (!Closed || !PieceInBand(Contour, D, S, E0, LastCode == 1 ? 0 : PrevDir, PrevO, std::fabs(PrevR) - PrevDir * D))
      E0 = ownEnd;
    // An open copy that ends with a whole turn (a hole after its lead-in)
    // runs the whole offset circle, back to where the lead-in's copy met it:
    // its own offset end may lie just past that point, which would leave a
    // sliver of the circle.
    if (!Closed && !Skip && LastCode != 1 && WholeTurn(Contour[Here])) E0 = S;
    if (LastCode == 1) {
      Add(1, D, E0, {}, 0);
    } else if (LastCode == 2 || LastCode == 3) {
      const double rho = std::fabs(PrevR) - PrevDir * D;
      const AnglePair angles = ArcAngles(S, E0, PrevO, rho);
      Add(LastCode, D, E0, PrevO, SignedRadius(angles, PrevDir, PrevR, rho));
    } else {
      Add(88, D, E0, {}, 0);
    }
    if (StepToStart && PointDist(E0, StartPoint) != 0) Add(1, D, StartPoint, {}, 0);
  }

};

struct SidePass {
  RadiusOffset& Ro;

  // Scan state.
  bool Active = false;
  double D = 0;

  // The contour being collected: its start and every element after it, those
  // on the copy's own side (offset 0) included; and its programmed geometry.
  struct Collected {
    PathElement Block;
    std::int16_t Code = 0;
    double D = 0, R = 0;
    Point2D End, Centre;
  };
  PathElement StartBlock;
  Point2D ContourStart, LastEnd;
  std::vector<Collected> Elements;
  std::vector<ProgrammedElement> Contour;

  // Offsets the collected contour: each run of elements with an offset is
  // queued and offset as a copy of its own, so that a run on the copy's own
  // side ends one copy and the next element with an offset starts another.
  void Flush() {
    const PathElement current = Ro.CurrentBlock;
    Point2D at = ContourStart;
    std::size_t k = 0;
    while (k < Elements.size()) {
      if (Elements[k].D == 0) {
        at = Elements[k++].End;
        continue;
      }
      Ro.CurrentBlock = StartBlock;
      RunInput run;
      run.Base = k;
      PutOffsetInput(Ro, 88, StartBlock.CompRadius, at.X, at.Y, 0, 0, 0);
      Point2D end = at;
      bool oneOffset = true;
      for (; k < Elements.size() && Elements[k].D != 0; ++k) {
        const Collected& c = Elements[k];
        Ro.CurrentBlock = c.Block;
        const Point2D from = end;
        end = c.End;
        ++run.Queued;
        PutOffsetInput(Ro, c.Code, c.D, c.End.X, c.End.Y, c.Centre.X, c.Centre.Y, c.R);
        oneOffset = oneOffset && (run.Queued == 1 || c.D == run.LastD);
        run.LastD = c.D;
        // The first joint joins the last element that does not collapse
        // to the first one.
        if (c.Code == 1 || DirOf(c.Code) * c.D < std::fabs(c.R) || run.Queued == 1) {
          run.LastCode = c.Code;
          run.KeptFrom = from;
          run.KeptTo = end;
          if (c.Code != 1) {
            run.LastCentre = c.Centre;
            run.LastRadius = c.R;
          }
        }
      }
      run.RunEnd = at = end;
      const std::int32_t first = Ro.OutputCount + 1;
      CopyBuilder(Ro, Contour, run).Build();
      // A copy at one offset throughout is tidied as a whole.
      if (oneOffset) TidyCopy(Ro, first, Contour, run.Base, run.LastD);
    }
    Ro.CurrentBlock = current;
  }

  // Takes one element into the contour being collected.
  void Collect(std::int16_t code, const Point2D& end, const Point2D& centre, double r) {
    const bool arc = code != 1 && centre.X != -9999;
    Contour.push_back({LastEnd, end, centre, arc ? DirOf(code) : 0});
    Elements.push_back({Ro.CurrentBlock, code, D, r, end, centre});
    LastEnd = end;
  }

  void Run(const PathArray& path, std::int32_t side) {
    Active = false;
    for (std::size_t j = 1; j < path.size(); ++j) {
      Ro.CurrentBlock = path[j];
      const PathElement& e = Ro.CurrentBlock;
      const std::int32_t m = e.MoveCode;
      const Point2D end{e.EndX, e.EndY};
      if (m == 88) {
        if (Active) Flush();
        Active = false;
        if (e.CycleCode == 5) {
          D = OffsetModeDelta(Ro, side);
          if (D != 0) {
            StartBlock = Ro.CurrentBlock;
            ContourStart = LastEnd = end;
            Elements.clear();
            Contour.clear();
            Active = true;
          }
        }
      } else if (m == 1) {
        if (Active) {
          D = OffsetModeDelta(Ro, side);
          // A line of no length adds nothing; one that runs back over the
          // element before it is kept (the far side of a slot).
          if (PointDist(end, LastEnd) != 0) Collect(1, end, {}, 0);
        }
      } else if (m == 2 || m == 3) {
        if (Active) {
          D = OffsetModeDelta(Ro, side);
          const double r = std::hypot(e.CentreX - e.EndX, e.CentreY - e.EndY);
          Collect(m == 2 ? 3 : 2, end, {e.CentreX, e.CentreY}, r);
        }
      } else {
        if (Active) Flush();
        Active = false;
      }
      Ro.DefaultBlock = Ro.CurrentBlock;
    }
    if (Active) Flush();
    Active = false;
  }
};

}  // namespace

void RadiusOffsetPass(RadiusOffset& ro, const PathArray& path) {
  ro.OffsetOutput.assign(1, PathElement{});
  ro.OutputCount = -1;
  SidePass pass{ro};
  for (std::int32_t side = 0; side <= 2; ++side) pass.Run(path, side);
}

void AppendOffsetPath(ProgramState& state, RadiusOffset& ro) {
  RadiusOffsetPass(ro, state.PathElements);
  AppendOffsetOutput(state.PathElements, ro);
}

}  // namespace fieldray::toolpath
