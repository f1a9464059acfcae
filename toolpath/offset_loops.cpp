// Tidying a finished offset copy: backward pieces taken out and their
// neighbours joined again, then the copy of a closed contour cut where it
// runs onto the wrong side of the part.
#include "toolpath/offset_loops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace fieldray::toolpath {
namespace {

const double kPi = 4.0 * std::atan(1.0);
// Lengths below this are no length at all.
constexpr double kTiny = 1e-6;
// Arcs of the contour are followed in steps of at most this many radians
// where it is taken as a polygon (for its winding).
constexpr double kArcStep = 2 * 3.141592653589793 / 180;
// A joint nearer the contour than the offset by more than this is refused.
constexpr double kClearMm = 0.2;
// An arc with a chord under kFlatArcChordMm that strays from it by under
// kFlatArcSagMm is written as a line.
constexpr double kFlatArcChordMm = 1.5;
constexpr double kFlatArcSagMm = 0.05;
// A copy nearer its contour than the offset by more than this has a barb.
constexpr double kBarbMm = 0.5;
// How far a copy may lie on the wrong side of its closed contour, in mm:
// a copy is cut within a step of where it crosses its contour.
constexpr double kWrongSideMm = 0.02;

Point2D Minus(const Point2D& a, const Point2D& b) { return {a.X - b.X, a.Y - b.Y}; }
Point2D Plus(const Point2D& a, const Point2D& b) { return {a.X + b.X, a.Y + b.Y}; }
Point2D Times(const Point2D& a, double f) { return {a.X * f, a.Y * f}; }
double Dot(const Point2D& a, const Point2D& b) { return a.X * b.X + a.Y * b.Y; }
double Cross(const Point2D& a, const Point2D& b) { return a.X * b.Y - a.Y * b.X; }
double Length(const Point2D& a) { return std::hypot(a.X, a.Y); }
double Distance(const Point2D& a, const Point2D& b) { return Length(Minus(a, b)); }

// Whether `x` lies far enough from the tool's entry (the contour's start)
// for the copy there to be judged: about the entry the lead-in's copy may
// come near the part or cross it.
bool AwayFromEntry(const std::vector<ProgrammedElement>& contour, const Point2D& x, double d) {
  return Distance(x, contour.front().From) > 1.5 * std::fabs(d) + 0.5;
}

// One piece of a copy, or of its contour: a line, or an arc about Centre of
// radius Rho, counter-clockwise when Ccw.
struct Piece {
  PathElement El;  // the output element the piece was read from
  Point2D From, To;
  bool Arc = false;
  Point2D Centre;
  double Rho = 0;
  bool Ccw = false;
  // As first built: a line's direction, an arc's sweep.
  Point2D U;
  double Sweep = 0;
  bool Backward = false;
  bool GaveUp = false;  // backward, but its neighbours could not be joined
  // The length of the element it copies (0 for a corner arc turning the
  // wrong way): the shortest backward pieces are taken out first.
  double Span = 1e300;
  std::vector<Point2D> Corners;  // ends of the programmed element it copies
  // The contour element it copies, or the last one copied before it: its
  // band check looks there first.
  std::size_t Source = 0;
};

double SweepBetween(const Piece& p, const Point2D& from, const Point2D& to) {
  return ArcSweep(p.Centre, from, to, p.Ccw ? -1 : 1);
}

bool FullCircle(const Piece& p) { return p.Arc && Distance(p.From, p.To) < kTiny; }

Piece LinePiece(const Point2D& from, const Point2D& to) {
  Piece p;
  p.From = from;
  p.To = to;
  const double len = Distance(from, to);
  if (len > 0) p.U = Times(Minus(to, from), 1 / len);
  return p;
}

Piece ArcPiece(const Point2D& from, const Point2D& to, const Point2D& centre, double rho, bool ccw) {
  Piece p;
  p.From = from;
  p.To = to;
  p.Arc = true;
  p.Centre = centre;
  p.Rho = rho;
  p.Ccw = ccw;
  p.Sweep = Distance(from, to) < kTiny ? 2 * kPi : SweepBetween(p, from, to);
  return p;
}

// Where the line or circle a carries on meets b's.
std::vector<Point2D> Meet(const Piece& a, const Piece& b) {
  if (!a.Arc && !b.Arc) {
    const double det = Cross(a.U, b.U);
    if (std::fabs(det) < 1e-9) return {};
    const double t = Cross(Minus(b.From, a.From), b.U) / det;
    return {Plus(a.From, Times(a.U, t))};
  }
  if (a.Arc != b.Arc) {
    const Piece& line = a.Arc ? b : a;
    const Piece& circle = a.Arc ? a : b;
    const double along = Dot(Minus(circle.Centre, line.From), line.U);
    const Point2D foot = Plus(line.From, Times(line.U, along));
    const double h = Distance(foot, circle.Centre);
    if (h > circle.Rho + 1e-9) return {};
    const double w = std::sqrt(std::fmax(0, circle.Rho * circle.Rho - h * h));
    return {Plus(foot, Times(line.U, w)), Minus(foot, Times(line.U, w))};
  }
  const double dist = Distance(a.Centre, b.Centre);
  if (dist < kTiny) return {};
  const double x = (dist * dist - b.Rho * b.Rho + a.Rho * a.Rho) / (2 * dist);
  if (std::fabs(x) > a.Rho + 1e-9) return {};
  const double w = std::sqrt(std::fmax(0, a.Rho * a.Rho - x * x));
  const Point2D u = Times(Minus(b.Centre, a.Centre), 1 / dist);
  const Point2D m = Plus(a.Centre, Times(u, x));
  return {{m.X - w * u.Y, m.Y + w * u.X}, {m.X + w * u.Y, m.Y - w * u.X}};
}

// Whether the piece, cut or stretched to run from `from` to `to` along its
// own line or circle, runs backwards (or has no length left). An arc that
// would turn on by more than an eighth of a turn counts as running back
// round its circle.
bool RunsBackward(const Piece& p, const Point2D& from, const Point2D& to) {
  if (Distance(from, to) < kTiny) return true;
  if (!p.Arc) return Dot(Minus(to, from), p.U) <= 0;
  return SweepBetween(p, from, to) > p.Sweep + kPi / 4;
}

// The contour's elements in a grid of square cells, to find those near a
// point without looking at them all.
class NearIndex {
 public:
  NearIndex(const std::vector<ProgrammedElement>& contour, double cell) : contour_(contour), cell_(cell) {
    for (std::size_t k = 0; k < contour.size(); ++k) {
      const ProgrammedElement& e = contour[k];
      // An arc is taken by the box about its whole circle.
      const double r = e.Dir == 0 ? 0 : Distance(e.To, e.Centre);
      const Point2D low = e.Dir == 0 ? Point2D{std::fmin(e.From.X, e.To.X), std::fmin(e.From.Y, e.To.Y)}
                                     : Point2D{e.Centre.X - r, e.Centre.Y - r};
      const Point2D high = e.Dir == 0 ? Point2D{std::fmax(e.From.X, e.To.X), std::fmax(e.From.Y, e.To.Y)}
                                      : Point2D{e.Centre.X + r, e.Centre.Y + r};
      // One that would fill many cells is looked at for every point.
      const double cells = (Cell(high.X) - Cell(low.X) + 1.0) * (Cell(high.Y) - Cell(low.Y) + 1.0);
      if (cells > kMostCells) {
        wide_.push_back(k);
        continue;
      }
      for (long i = Cell(low.X); i <= Cell(high.X); ++i)
        for (long j = Cell(low.Y); j <= Cell(high.Y); ++j) cells_[{i, j}].push_back(k);
    }
  }

  // Whether some element lies nearer `x` than `r`.
  bool AnyWithin(const Point2D& x, double r) const {
    for (std::size_t k : wide_)
      if (ElementDistance(x, contour_[k]) < r) return true;
    for (long i = Cell(x.X - r); i <= Cell(x.X + r); ++i)
      for (long j = Cell(x.Y - r); j <= Cell(x.Y + r); ++j) {
        const auto it = cells_.find({i, j});
        if (it == cells_.end()) continue;
        for (std::size_t k : it->second)
          if (ElementDistance(x, contour_[k]) < r) return true;
      }
    return false;
  }

 private:
  static constexpr double kMostCells = 64;

  long Cell(double v) const { return static_cast<long>(std::floor(v / cell_)); }

  const std::vector<ProgrammedElement>& contour_;
  const double cell_;
  std::map<std::pair<long, long>, std::vector<std::size_t>> cells_;
  std::vector<std::size_t> wide_;
};

// Whether the line piece lies on the offset of the programmed line `e`.
bool OnOffsetOf(const Piece& p, const ProgrammedElement& e, double d) {
  const double len = Distance(p.From, p.To), le = Distance(e.From, e.To);
  if (e.Dir != 0 || le < kTiny) return false;
  const Point2D ue = Times(Minus(e.To, e.From), 1 / le);
  // The pass keeps its tangents to two decimals: its offset lines may turn
  // by up to about 0.007 radians.
  if (std::fabs(Cross(p.U, ue)) > 0.02) return false;
  const Point2D mid = Times(Plus(p.From, p.To), 0.5);
  const Point2D base = Plus(e.From, Times({ue.Y, -ue.X}, d));
  const double along = Dot(Minus(mid, base), ue), reach = std::fabs(d) + len + 2;
  return along >= -reach && along <= le + reach && std::fabs(Cross(ue, Minus(mid, base))) <= 0.05 + 0.01 * len;
}

// The programmed line each line piece of the copy lies on the offset of,
// and whether the piece runs against it. The copy follows its contour, so
// each piece's line is looked for after the last one found (`base` the
// contour index of the copy's first element): of two lines whose offsets
// coincide (a step and the step back across a gap twice the offset wide)
// the one the copy has come to is meant.
void FindSources(std::vector<Piece>& pieces, const std::vector<ProgrammedElement>& contour, std::size_t base,
                 double d) {
  const std::size_t n = contour.size();
  // Each piece copies an element after the one the piece before it copies.
  std::size_t cursor = (base < n ? base : 0) + n - 1;
  for (Piece& p : pieces) {
    p.Source = cursor % n;
    if (p.Arc) {
      // A corner arc about a programmed corner turns with the copy's side
      // (counter-clockwise right of the path); one that turns the other way
      // rounds an inner corner whose crossing the pass refused.
      if (std::fabs(p.Rho - std::fabs(d)) > kTiny || FullCircle(p)) continue;
      for (const ProgrammedElement& e : contour)
        if (Distance(e.From, p.Centre) < kTiny) {
          p.Backward = p.Ccw != (d > 0);
          p.Corners = {p.Centre};
          p.Span = 0;
          break;
        }
      continue;
    }
    // A line trimmed to no length keeps its element's line: the
    // neighbours of a piece taken out next to it may meet on it.
    const bool point = Distance(p.From, p.To) < kTiny;
    for (std::size_t step = 1; step <= n; ++step) {
      const std::size_t i = (cursor + step) % n;
      const ProgrammedElement& e = contour[i];
      const double le = Distance(e.From, e.To);
      if (point && e.Dir == 0 && le > kTiny) p.U = Times(Minus(e.To, e.From), 1 / le);
      if (!OnOffsetOf(p, e, d)) continue;
      // From here on the piece runs along its element's direction, forwards
      // or backwards.
      p.U = Times(Minus(e.To, e.From), 1 / le);
      p.Backward = !point && Dot(p.U, Minus(p.To, p.From)) < 0;
      p.Corners = {e.From, e.To};
      p.Span = le;
      p.Source = cursor = i;
      break;
    }
    if (point && p.Corners.empty()) p.U = {};
  }
}

Point2D At(const Piece& p, double f);

class CopyPieces {
 public:
  CopyPieces(std::vector<Piece>& pieces, const std::vector<ProgrammedElement>& contour, const NearIndex& near,
             bool closed, double d)
      : p_(pieces), contour_(contour), near_(near), closed_(closed), d_(d) {}

  // Takes out every backward piece whose neighbours can be joined; true
  // when any was.
  bool DropBackward() {
    bool any = false;
    // Each join takes a piece out; between joins each piece fails once.
    for (std::size_t guard = p_.size() * (p_.size() + 1) + 8; guard > 0; --guard) {
      std::size_t pick = p_.size();
      for (std::size_t k = 0; k < p_.size(); ++k)
        if (p_[k].Backward && !p_[k].GaveUp && (pick == p_.size() || p_[k].Span < p_[pick].Span)) pick = k;
      if (pick == p_.size()) break;
      if (Rejoin(pick)) {
        any = true;
      } else {
        p_[pick].GaveUp = true;
      }
    }
    return any;
  }

 private:
  // The index `k` pieces on from `i` (back when negative), round a closed
  // copy; none past the ends of an open one.
  std::optional<std::size_t> Step(std::size_t i, long k) const {
    const long n = static_cast<long>(p_.size());
    long j = static_cast<long>(i) + k;
    if (closed_) j = ((j % n) + n) % n;
    if (j < 0 || j >= n) return std::nullopt;
    return static_cast<std::size_t>(j);
  }

  // Of the points `xs`, the one nearest the pieces `region`, if it lies
  // within reach of them.
  std::optional<Point2D> Nearest(const std::vector<Point2D>& xs, const std::vector<std::size_t>& region) const {
    std::optional<Point2D> best;
    double bestDist = 2 * std::fabs(d_) + 1;
    for (const Point2D& x : xs)
      for (std::size_t k : region) {
        const double dist = std::fmin(Distance(x, p_[k].From), Distance(x, p_[k].To));
        if (dist <= bestDist) bestDist = dist, best = x;
      }
    return best;
  }

  // Takes out the backward piece `i`: its neighbours end and start where
  // their lines or circles cross, the taken-out run growing while a
  // neighbour would then run backwards itself; where they do not meet, a
  // corner arc about an end of a taken-out element joins them.
  bool Rejoin(std::size_t i) {
    const std::size_t n = p_.size();
    long back = 0, ahead = 0;
    while (back + ahead + 3 <= static_cast<long>(n)) {
      const auto prev = Step(i, -back - 1), next = Step(i, ahead + 1);
      if (!prev || !next || FullCircle(p_[*prev]) || FullCircle(p_[*next])) return false;
      std::vector<std::size_t> region;
      for (long k = -back; k <= ahead; ++k) region.push_back(*Step(i, k));
      Piece& a = p_[*prev];
      Piece& b = p_[*next];
      // A backward corner arc beside it goes with it; a backward line may
      // come forward at the new joint.
      if (a.Backward && a.Arc) {
        ++back;
        continue;
      }
      if (b.Backward && b.Arc) {
        ++ahead;
        continue;
      }
      if (const auto x = Nearest(Meet(a, b), region)) {
        if (Worse(a, a.From, *x)) {
          ++back;
          continue;
        }
        if (Worse(b, *x, b.To)) {
          ++ahead;
          continue;
        }
        if (Clear(*x)) {
          if (!InBand(a, a.From, *x) || !InBand(b, *x, b.To)) return false;
          a.To = b.From = *x;
          Rejudge(a);
          Rejudge(b);
          Replace(region, *prev, std::nullopt);
          return true;
        }
      }
      for (std::size_t k : region)
        for (const Point2D& v : p_[k].Corners) {
          Piece corner = ArcPiece({}, {}, v, std::fabs(d_), d_ > 0);
          const auto x1 = Nearest(Meet(a, corner), region), x2 = Nearest(Meet(corner, b), region);
          if (!x1 || !x2 || Worse(a, a.From, *x1) || Worse(b, *x2, b.To)) continue;
          if (SweepBetween(corner, *x1, *x2) > kPi || !Clear(*x1) || !Clear(*x2) ||
              !Clear(At(ArcPiece(*x1, *x2, v, std::fabs(d_), d_ > 0), 0.5)) || !InBand(a, a.From, *x1) ||
              !InBand(b, *x2, b.To))
            continue;
          corner.From = a.To = *x1;
          corner.To = b.From = *x2;
          Rejudge(a);
          Rejudge(b);
          corner.El = p_[k].El;
          corner.Source = p_[k].Source;
          corner.El.MoveCode = d_ > 0 ? 2 : 3;
          corner.El.CentreX = v.X;
          corner.El.CentreY = v.Y;
          corner.El.ArcDiameter = 2 * std::fabs(d_);
          corner.Sweep = SweepBetween(corner, *x1, *x2);
          // Where both meet the circle at one point no arc is wanted (one
          // from a point to itself would be a whole circle).
          Replace(region, *prev, Distance(*x1, *x2) < kTiny ? std::nullopt : std::optional<Piece>(corner));
          return true;
        }
      return false;
    }
    return false;
  }

  // Whether a neighbour cut or stretched to run from `from` to `to` would
  // be left with no length, or run backwards where it ran forwards.
  static bool Worse(const Piece& p, const Point2D& from, const Point2D& to) {
    if (p.Backward) return Distance(from, to) < kTiny;
    return RunsBackward(p, from, to);
  }

  // A line that ran backwards may run forwards once joined anew.
  static void Rejudge(Piece& p) {
    if (!p.Arc && !p.Corners.empty()) p.Backward = Dot(p.U, Minus(p.To, p.From)) < 0;
  }

  // Whether `x` lies as far from the contour as the offset (within the
  // tangents' rounding): a point of the offset, not of a barb towards the
  // part.
  bool Clear(const Point2D& x) const { return !near_.AnyWithin(x, std::fabs(d_) - kClearMm); }

  // Whether the piece cut or stretched to run from `from` to `to` keeps
  // within the band about the contour.
  bool InBand(const Piece& p, const Point2D& from, const Point2D& to) const {
    return PieceInBand(contour_, d_, from, to, p.Arc ? (p.Ccw ? -1 : 1) : 0, p.Centre, p.Rho, p.Source);
  }

  // Takes the pieces `region` out, putting `with` after piece `after`. The
  // joint moved: pieces given up on beside it may now be joined.
  void Replace(const std::vector<std::size_t>& region, std::size_t after, const std::optional<Piece>& with) {
    for (long k = -2; k <= static_cast<long>(region.size()) + 3; ++k)
      if (const auto j = Step(after, k)) p_[*j].GaveUp = false;
    std::vector<Piece> kept;
    kept.reserve(p_.size() + 1);
    for (std::size_t k = 0; k < p_.size(); ++k) {
      if (std::find(region.begin(), region.end(), k) != region.end()) continue;
      kept.push_back(std::move(p_[k]));
      if (k == after && with) kept.push_back(*with);
    }
    p_ = std::move(kept);
  }

  std::vector<Piece>& p_;
  const std::vector<ProgrammedElement>& contour_;
  const NearIndex& near_;
  const bool closed_;
  const double d_;
};

// The contour as a polygon, its arcs in short steps.
std::vector<Point2D> ContourPolygon(const std::vector<ProgrammedElement>& contour) {
  std::vector<Point2D> points;
  for (const ProgrammedElement& e : contour) {
    points.push_back(e.From);
    if (e.Dir == 0) continue;
    const Piece arc = ArcPiece(e.From, e.To, e.Centre, Distance(e.To, e.Centre), e.Dir < 0);
    const int steps = static_cast<int>(std::ceil(arc.Sweep / kArcStep));
    const double a0 = std::atan2(e.From.Y - e.Centre.Y, e.From.X - e.Centre.X);
    for (int k = 1; k < steps; ++k) {
      const double a = a0 + (arc.Ccw ? 1 : -1) * arc.Sweep * k / steps;
      points.push_back({e.Centre.X + arc.Rho * std::cos(a), e.Centre.Y + arc.Rho * std::sin(a)});
    }
  }
  return points;
}

int Winding(const std::vector<Point2D>& polygon, const Point2D& x) {
  int w = 0;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const Point2D& a = polygon[k];
    const Point2D& b = polygon[(k + 1) % polygon.size()];
    const double side = Cross(Minus(b, a), Minus(x, a));
    if (a.Y <= x.Y && b.Y > x.Y && side > 0) ++w;
    if (a.Y > x.Y && b.Y <= x.Y && side < 0) --w;
  }
  return w;
}

double Area2(const std::vector<Point2D>& polygon) {
  double a = 0;
  for (std::size_t k = 0; k < polygon.size(); ++k) a += Cross(polygon[k], polygon[(k + 1) % polygon.size()]);
  return a;
}

// The point a fraction `f` along a piece.
Point2D At(const Piece& p, double f) {
  if (!p.Arc) return Plus(p.From, Times(Minus(p.To, p.From), f));
  const double a0 = std::atan2(p.From.Y - p.Centre.Y, p.From.X - p.Centre.X);
  const double sweep = FullCircle(p) ? 2 * kPi : SweepBetween(p, p.From, p.To);
  const double a = a0 + (p.Ccw ? 1 : -1) * sweep * f;
  return {p.Centre.X + p.Rho * std::cos(a), p.Centre.Y + p.Rho * std::sin(a)};
}

// Whether `x`, on the piece's line or circle, lies on the piece.
bool OnPiece(const Piece& p, const Point2D& x) {
  if (!p.Arc) return Dot(Minus(x, p.From), Minus(x, p.To)) <= 1e-9;
  return FullCircle(p) || SweepBetween(p, p.From, x) <= p.Sweep + 1e-9;
}

double PieceLength(const Piece& p) {
  if (!p.Arc) return Distance(p.From, p.To);
  return p.Rho * (FullCircle(p) ? 2 * kPi : SweepBetween(p, p.From, p.To));
}

// The box about a piece (an arc's about its whole circle).
struct Box {
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
};

Box BoxOf(const Piece& p) {
  if (p.Arc) return {p.Centre.X - p.Rho, p.Centre.X + p.Rho, p.Centre.Y - p.Rho, p.Centre.Y + p.Rho};
  return {std::fmin(p.From.X, p.To.X), std::fmax(p.From.X, p.To.X), std::fmin(p.From.Y, p.To.Y),
          std::fmax(p.From.Y, p.To.Y)};
}

// Calls `found(i, j, x)` for each point x where pieces i and j meet, until
// it answers false. Pieces are taken in the order their boxes start across
// X: each is tried only against those whose boxes start before its own
// ends.
template <typename Found>
void ForEachCrossing(const std::vector<Piece>& pieces, Found found) {
  const std::size_t n = pieces.size();
  std::vector<Box> boxes(n);
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) boxes[k] = BoxOf(pieces[k]), order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].Left < boxes[b].Left; });
  for (std::size_t oi = 0; oi < n; ++oi)
    for (std::size_t oj = oi + 1; oj < n && boxes[order[oj]].Left <= boxes[order[oi]].Right + 1e-6; ++oj) {
      const std::size_t i = std::min(order[oi], order[oj]), j = std::max(order[oi], order[oj]);
      if (boxes[i].Bottom > boxes[j].Top + 1e-6 || boxes[j].Bottom > boxes[i].Top + 1e-6) continue;
      for (const Point2D& x : Meet(pieces[i], pieces[j]))
        if (OnPiece(pieces[i], x) && OnPiece(pieces[j], x) && !found(i, j, x)) return;
    }
}

// A closed contour's elements as pieces, those of no length left out.
std::vector<Piece> ContourPieces(const std::vector<ProgrammedElement>& contour) {
  std::vector<Piece> pieces;
  for (const ProgrammedElement& e : contour) {
    if (Distance(e.From, e.To) < kTiny && e.Dir == 0) continue;
    pieces.push_back(e.Dir == 0 ? LinePiece(e.From, e.To)
                                : ArcPiece(e.From, e.To, e.Centre, Distance(e.To, e.Centre), e.Dir < 0));
  }
  return pieces;
}

// Whether the closed contour runs through no point twice: only then has it
// an inside and an outside.
bool Simple(const std::vector<Piece>& contour) {
  const std::size_t n = contour.size();
  if (n > 1 && std::any_of(contour.begin(), contour.end(), FullCircle)) return false;
  bool simple = true;
  ForEachCrossing(contour, [&](std::size_t i, std::size_t j, const Point2D& x) {
    // Neighbours meet where one ends and the next starts.
    const bool atJoint = (j == i + 1 && Distance(x, contour[i].To) < 1e-6) ||
                         (i == 0 && j == n - 1 && Distance(x, contour[j].To) < 1e-6);
    simple = atJoint;
    return simple;
  });
  return simple;
}

// Cuts a copy of a closed contour where it runs onto the wrong side of the
// part, away from the contour's start, keeping its longest run on its side.
class SideCut {
 public:
  SideCut(const std::vector<ProgrammedElement>& contour, const NearIndex& near, double d)
      : contour_(contour), near_(near), polygon_(ContourPolygon(contour)), d_(d) {
    contourPieces_ = ContourPieces(contour);
    // Right of a counter-clockwise contour is outside it.
    outer_ = (d > 0) == (Area2(polygon_) > 0);
  }

  // Whether the contour has sides: it encloses something and runs through
  // no point twice.
  bool HasSides() const { return std::fabs(Area2(polygon_)) > 1e-6 && Simple(contourPieces_); }

  // Cuts the copy; true when it did.
  bool Apply(std::vector<Piece>& pieces, bool closed) const {
    // A copy that does not meet its contour lies wholly on one side of it:
    // one point away from the entry tells which.
    if (!CrossesContour(pieces)) {
      bool wrong = false, judged = false;
      for (std::size_t k = 0; k < pieces.size() && !judged; ++k) {
        const int n = std::max(1, static_cast<int>(std::ceil(PieceLength(pieces[k]) / kSideStepMm)));
        for (int j = 0; j <= n && !judged; ++j) {
          const Point2D x = At(pieces[k], static_cast<double>(j) / n);
          judged = Judged(x);
          wrong = judged && Wrong(x);
        }
      }
      if (!wrong) return false;
    }
    // Each piece in short steps, each step marked where it lies wrong.
    struct Step {
      std::size_t Piece;
      double F0, F1;
      bool Wrong;
    };
    std::vector<Step> steps;
    bool any = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const Piece& p = pieces[k];
      const int n = std::max(1, static_cast<int>(std::ceil(PieceLength(p) / kSideStepMm)));
      for (int j = 0; j < n; ++j) {
        const double f0 = static_cast<double>(j) / n, f1 = static_cast<double>(j + 1) / n;
        const bool wrong = Wrong(At(p, f0)) || Wrong(At(p, (f0 + f1) / 2)) || Wrong(At(p, f1));
        any = any || wrong;
        steps.push_back({k, f0, f1, wrong});
      }
    }
    if (!any) return false;
    // The runs of steps that keep to their side; round a closed copy the
    // last run goes on into the first.
    std::size_t bestStart = 0, bestLength = 0;
    const std::size_t n = steps.size();
    std::size_t origin = 0;
    if (closed) {
      while (!steps[origin].Wrong) ++origin;
    }
    for (std::size_t k = 0; k < n;) {
      const std::size_t s = (origin + k) % n;
      if (steps[s].Wrong) {
        ++k;
        continue;
      }
      std::size_t len = 0;
      while (k < n && !steps[(origin + k) % n].Wrong) ++len, ++k;
      if (len > bestLength) bestLength = len, bestStart = s;
    }
    std::vector<Piece> kept;
    for (std::size_t k = 0; k < bestLength; ++k) {
      const Step& st = steps[(bestStart + k) % n];
      const Piece& p = pieces[st.Piece];
      const bool sameAsLast = !kept.empty() && k > 0 && steps[(bestStart + k - 1) % n].Piece == st.Piece;
      if (sameAsLast) {
        kept.back().To = At(p, st.F1);
      } else {
        Piece part = p;
        part.From = At(p, st.F0);
        part.To = At(p, st.F1);
        kept.push_back(part);
      }
    }
    pieces = std::move(kept);
    return true;
  }

 private:
  // Whether any piece of the copy meets the contour.
  bool CrossesContour(const std::vector<Piece>& pieces) const {
    std::vector<Piece> both = pieces;
    both.insert(both.end(), contourPieces_.begin(), contourPieces_.end());
    bool crosses = false;
    ForEachCrossing(both, [&](std::size_t i, std::size_t j, const Point2D&) {
      crosses = i < pieces.size() && j >= pieces.size();
      return !crosses;
    });
    return crosses;
  }

  // Pieces are judged in steps of at most this length, in mm.
  static constexpr double kSideStepMm = 0.1;

  bool Judged(const Point2D& x) const { return AwayFromEntry(contour_, x, d_); }

  bool Wrong(const Point2D& x) const {
    if (!Judged(x)) return false;
    const bool inside = Winding(polygon_, x) != 0;
    return inside == outer_ && !near_.AnyWithin(x, kWrongSideMm);
  }

  const std::vector<ProgrammedElement>& contour_;
  const NearIndex& near_;
  const std::vector<Point2D> polygon_;
  std::vector<Piece> contourPieces_;
  const double d_;
  bool outer_ = false;
};

// The copy of a closed contour built afresh, as a polygon offsetter builds
// it: each element's whole offset, joined by a corner arc about an outer
// corner and straight across an inner one, cut wherever it crosses itself;
// the parts nearer the contour than the offset are dropped and the rest
// walked round as loops, of which the longest is the copy.
class Outline {
 public:
  Outline(const std::vector<ProgrammedElement>& contour, const NearIndex& near, double d)
      : contour_(contour), near_(near), d_(d) {}

  // The loop, starting at its point nearest `start`; empty where the
  // contour has an arc that collapses, or nothing is left.
  std::vector<Piece> Build(const Point2D& start) const {
    std::vector<Piece> raw = Raw();
    if (raw.empty()) return {};
    const std::vector<Piece> parts = Split(raw);
    std::vector<bool> valid(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k)
      valid[k] = PieceLength(parts[k]) < kTiny || Clear(At(parts[k], 0.5));
    std::vector<bool> used(parts.size(), false);
    std::vector<Piece> best;
    double bestLength = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (!valid[k] || used[k]) continue;
      std::vector<Piece> loop;
      if (!Walk(parts, valid, used, k, loop)) continue;
      double length = 0;
      for (const Piece& p : loop) length += PieceLength(p);
      if (length > bestLength) bestLength = length, best = std::move(loop);
    }
    return StartNear(best, start);
  }

 private:
  std::vector<Piece> Raw() const {
    std::vector<Piece> offsets;
    std::vector<Point2D> corners;
    for (const ProgrammedElement& e : contour_) {
      if (e.Dir == 0) {
        const double le = Distance(e.From, e.To);
        if (le < kTiny) continue;
        const Point2D u = Times(Minus(e.To, e.From), 1 / le), n{u.Y, -u.X};
        offsets.push_back(LinePiece(Plus(e.From, Times(n, d_)), Plus(e.To, Times(n, d_))));
      } else {
        const double r = Distance(e.To, e.Centre), rho = r - e.Dir * d_;
        if (r < kTiny || rho <= kTiny) return {};
        auto onto = [&](const Point2D& x) { return Plus(e.Centre, Times(Minus(x, e.Centre), rho / r)); };
        offsets.push_back(ArcPiece(onto(e.From), onto(e.To), e.Centre, rho, e.Dir < 0));
      }
      corners.push_back(e.To);
    }
    std::vector<Piece> raw;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      raw.push_back(offsets[k]);
      const Point2D& from = offsets[k].To;
      const Point2D& to = offsets[(k + 1) % offsets.size()].From;
      if (Distance(from, to) < kTiny) continue;
      const Piece corner = ArcPiece(from, to, corners[k], std::fabs(d_), d_ > 0);
      raw.push_back(corner.Sweep <= kPi ? corner : LinePiece(from, to));
    }
    return raw;
  }

  // The pieces cut at every point where two of them cross.
  static std::vector<Piece> Split(const std::vector<Piece>& raw) {
    const std::size_t n = raw.size();
    std::vector<std::vector<std::pair<double, Point2D>>> cuts(n);
    auto fraction = [](const Piece& p, const Point2D& x) {
      if (!p.Arc) return Dot(Minus(x, p.From), p.U) / Distance(p.From, p.To);
      return SweepBetween(p, p.From, x) / p.Sweep;
    };
    ForEachCrossing(raw, [&](std::size_t i, std::size_t j, const Point2D& x) {
      for (std::size_t k : {i, j}) {
        const double f = fraction(raw[k], x);
        if (f > 1e-9 && f < 1 - 1e-9) cuts[k].push_back({f, x});
      }
      return true;
    });
    std::vector<Piece> parts;
    for (std::size_t k = 0; k < n; ++k) {
      std::sort(cuts[k].begin(), cuts[k].end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      Point2D from = raw[k].From;
      cuts[k].push_back({1, raw[k].To});
      for (const auto& [f, x] : cuts[k]) {
        Piece part = raw[k];
        part.From = from;
        part.To = x;
        if (part.Arc) part.Sweep = SweepBetween(part, from, x);
        parts.push_back(part);
        from = x;
      }
    }
    return parts;
  }


  // Walks from part `k` along the valid parts, at a crossing onto the valid
  // part that leaves it; true when the walk comes back to its start.
  static bool Walk(const std::vector<Piece>& parts, const std::vector<bool>& valid, std::vector<bool>& used,
                   std::size_t k, std::vector<Piece>& loop) {
    const std::size_t n = parts.size();
    const Point2D origin = parts[k].From;
    for (std::size_t cur = k;;) {
      used[cur] = true;
      loop.push_back(parts[cur]);
      const Point2D end = parts[cur].To;
      if (Distance(end, origin) < 1e-6) return true;
      std::size_t next = (cur + 1) % n;
      if (!valid[next] || used[next] || Distance(parts[next].From, end) >= 1e-6) {
        next = n;
        for (std::size_t j = 0; j < n && next == n; ++j)
          if (valid[j] && !used[j] && Distance(parts[j].From, end) < 1e-6) next = j;
        if (next == n) return false;
      }
      cur = next;
    }
  }

  // The loop turned to start at its point nearest `start`.
  static std::vector<Piece> StartNear(const std::vector<Piece>& loop, const Point2D& start) {
    if (loop.empty()) return loop;
    std::size_t best = 0;
    double bestDist = 1e300, bestF = 0;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const Piece& p = loop[k];
      double f = 0;
      if (!p.Arc) {
        const double len = Distance(p.From, p.To);
        f = len < kTiny ? 0 : std::fmax(0, std::fmin(1, Dot(Minus(start, p.From), p.U) / len));
      } else if (p.Sweep > 0) {
        f = std::fmin(1, SweepBetween(p, p.From, start) / p.Sweep);
        if (Distance(At(p, 1), start) < Distance(At(p, f), start)) f = 1;
        if (Distance(At(p, 0), start) < Distance(At(p, f), start)) f = 0;
      }
      const double dist = Distance(At(p, f), start);
      if (dist < bestDist) bestDist = dist, best = k, bestF = f;
    }
    std::vector<Piece> turned;
    const Piece& p = loop[best];
    const Point2D x = At(p, bestF);
    Piece head = p, tail = p;
    head.From = x;
    tail.To = x;
    if (p.Arc) head.Sweep = SweepBetween(head, x, head.To), tail.Sweep = SweepBetween(tail, tail.From, x);
    if (Distance(head.From, head.To) > kTiny) turned.push_back(head);
    for (std::size_t k = 1; k < loop.size(); ++k) turned.push_back(loop[(best + k) % loop.size()]);
    if (Distance(tail.From, tail.To) > kTiny) turned.push_back(tail);
    return turned;
  }

  bool Clear(const Point2D& x) const { return !near_.AnyWithin(x, std::fabs(d_) - 1e-4); }

  const std::vector<ProgrammedElement>& contour_;
  const NearIndex& near_;
  const double d_;
};

// Whether the copy comes nearer its contour than the offset by more than
// kBarbMm anywhere away from the contour's start: a barb towards the part.
bool HasBarb(const std::vector<Piece>& pieces, const std::vector<ProgrammedElement>& contour, const NearIndex& near,
             double d) {
  for (const Piece& p : pieces) {
    const int n = std::max(1, static_cast<int>(std::ceil(PieceLength(p) / 0.5)));
    for (int k = 0; k <= n; ++k) {
      const Point2D x = At(p, static_cast<double>(k) / n);
      if (AwayFromEntry(contour, x, d) && near.AnyWithin(x, std::fabs(d) - kBarbMm)) return true;
    }
  }
  return false;
}

// Pieces of no length left out, and arcs so flat and short that the laser
// draws them as one step written as lines: the frame builder takes an arc
// whose ends lie within a tenth of a degree of each other for a whole
// circle.
void Plain(std::vector<Piece>& pieces) {
  std::vector<Piece> kept;
  for (Piece p : pieces) {
    const double chord = Distance(p.From, p.To);
    if (chord < 1e-4 && !FullCircle(p)) {
      if (!kept.empty()) kept.back().To = p.To;
      continue;
    }
    if (p.Arc && !FullCircle(p) && chord < kFlatArcChordMm &&
        p.Rho * (1 - std::cos(SweepBetween(p, p.From, p.To) / 2)) < kFlatArcSagMm) {
      p.Arc = false;
      p.El.MoveCode = 1;
      p.El.CentreX = p.El.CentreY = p.El.ArcDiameter = 0;
    }
    kept.push_back(p);
  }
  if (!kept.empty()) pieces = std::move(kept);
}

}  // namespace

void TidyCopy(RadiusOffset& ro, std::int32_t first, const std::vector<ProgrammedElement>& contour, std::size_t base,
              double d) {
  if (d == 0 || contour.empty() || first < 0 || first >= ro.OutputCount) return;
  const auto at = [&](std::int32_t i) -> PathElement& { return ro.OffsetOutput[static_cast<std::size_t>(i)]; };
  if (at(first).MoveCode != 88) return;
  const Point2D start{at(first).EndX, at(first).EndY};
  std::vector<Piece> pieces;
  Point2D from = start;
  for (std::int32_t i = first + 1; i <= ro.OutputCount; ++i) {
    const PathElement& e = at(i);
    const Point2D to{e.EndX, e.EndY};
    if (e.MoveCode == 1) {
      pieces.push_back(LinePiece(from, to));
    } else if (e.MoveCode == 2 || e.MoveCode == 3) {
      const Point2D centre{e.CentreX, e.CentreY};
      pieces.push_back(ArcPiece(from, to, centre, Distance(to, centre), e.MoveCode == 2));
    } else {
      return;
    }
    pieces.back().El = e;
    from = to;
  }
  FindSources(pieces, contour, base, d);
  const NearIndex near(contour, std::fmax(2 * std::fabs(d), 1));
  const bool closed = Distance(start, from) < kTiny;
  bool changed = CopyPieces(pieces, contour, near, closed, d).DropBackward();
  const bool contourClosed = Distance(contour.front().From, contour.back().To) < kTiny;
  const SideCut cut(contour, near, d);
  // Only a contour with an inside and an outside has an offset to build or
  // sides to keep to.
  const bool sides = contourClosed && cut.HasSides();
  if (sides && closed && HasBarb(pieces, contour, near, d)) {
    // Joints the pass made could not be mended one by one: the copy is
    // built afresh where that gives a loop.
    std::vector<Piece> loop = Outline(contour, near, d).Build(start);
    if (!loop.empty()) {
      for (Piece& p : loop) {
        p.El = pieces.empty() ? at(first) : pieces.front().El;
        p.El.MoveCode = p.Arc ? (p.Ccw ? 2 : 3) : 1;
        p.El.CentreX = p.Arc ? p.Centre.X : 0;
        p.El.CentreY = p.Arc ? p.Centre.Y : 0;
        p.El.ArcDiameter = p.Arc ? 2 * p.Rho : 0;
      }
      pieces = std::move(loop);
      changed = true;
    }
  }
  if (sides && !pieces.empty()) changed = cut.Apply(pieces, closed) || changed;
  if (!changed) return;
  ro.OutputCount = first;
  if (pieces.empty()) {
    // Nothing keeps to its side: the copy is left out (the output keeps
    // its one zero element when nothing else is left).
    ro.OutputCount = first - 1;
    ro.OffsetOutput.resize(static_cast<std::size_t>(std::max(first, 1)));
    if (first == 0) ro.OffsetOutput[0] = PathElement{};
    return;
  }
  Plain(pieces);
  at(first).EndX = pieces.front().From.X;
  at(first).EndY = pieces.front().From.Y;
  for (const Piece& p : pieces) {
    PathElement e = p.El;
    e.EndX = p.To.X;
    e.EndY = p.To.Y;
    ++ro.OutputCount;
    if (ro.OffsetOutput.size() < static_cast<std::size_t>(ro.OutputCount) + 1)
      ro.OffsetOutput.resize(static_cast<std::size_t>(ro.OutputCount) + 1);
    at(ro.OutputCount) = e;
  }
  // The output holds nothing past its last element.
  ro.OffsetOutput.resize(static_cast<std::size_t>(ro.OutputCount) + 1);
}

}  // namespace fieldray::toolpath
