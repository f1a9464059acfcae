#pragma once
// Generated contours for the offset tests: families of parts with
// whole-millimetre coordinates, as the loader gives them, from a fixed
// generator; each printed as the program that draws it, and judged wide
// (every feature wider than twice the offset) or narrow.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "job/path_element.h"
#include "toolpath/tests/offset_fixture.h"
#include "toolpath/tests/offset_measure.h"

namespace offsetshapes {

namespace om = offsetmeasure;

inline constexpr double kPi = 3.141592653589793;

// A generated contour: its start and elements with whole-millimetre
// coordinates, as the loader gives them. Path codes: 1 line, 2
// counter-clockwise arc, 3 clockwise arc.
struct Element {
  int code;
  om::Pt end, centre;
};
struct Contour {
  std::string kind;
  om::Pt start;
  std::vector<Element> elements;
};

// Whole-millimetre random numbers from a fixed generator, the same on every
// standard library.
struct Dice {
  std::mt19937 rng{20261210};
  int Between(int low, int high) { return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1)); }
};

inline om::Pt Whole(double x, double y) { return {std::round(x), std::round(y)}; }

inline Contour Polygon(const std::vector<om::Pt>& points, const std::string& kind) {
  Contour c{kind, points[0], {}};
  for (std::size_t i = 1; i <= points.size(); ++i) c.elements.push_back({1, points[i % points.size()], {}});
  return c;
}

// A star-shaped polygon about (100, 100), with a 1 mm step straight on after
// one of its corners now and then.
inline Contour RandomPolygon(Dice& dice) {
  const int n = dice.Between(4, 9);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(dice.Between(0, 359) * kPi / 180);
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
  std::vector<om::Pt> points;
  for (double a : angles) {
    const double r = dice.Between(15, 70);
    points.push_back(Whole(100 + r * std::cos(a), 100 + r * std::sin(a)));
  }
  if (points.size() >= 3 && dice.Between(0, 1) == 1) {
    const std::size_t k = static_cast<std::size_t>(dice.Between(1, static_cast<int>(points.size()) - 1));
    const om::Pt a = points[k - 1], b = points[k];
    const double len = om::Dist(a, b);
    if (len > 0) points.insert(points.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                               Whole(b.x + (b.x - a.x) / len, b.y + (b.y - a.y) / len));
  }
  return Polygon(points, "polygon");
}

// A rectangle with a notch in its right side, its bottom edge ending in a
// 1 mm step straight on as the loader's rounding makes it: the step's copy
// meets the notch's at an acute corner.
inline Contour NotchedRectangle(Dice& dice) {
  const double w = dice.Between(40, 90), h = 2 * dice.Between(15, 30);
  const double tip = w - dice.Between(10, static_cast<int>(w) / 2);
  return Polygon({{0, 0}, {w - 1, 0}, {w, 0}, {tip, h / 2}, {w, h}, {0, h}}, "notched rectangle");
}

// A regular star whose tips are `low` to `high` degrees wide.
inline Contour Star(Dice& dice, int low = 10, int high = 70) {
  const int n = dice.Between(3, 6);
  const double outer = dice.Between(40, 90);
  const double tip = dice.Between(low, high) * kPi / 180;
  const double t = std::tan(tip / 2), half = kPi / n;
  const double inner = t * outer / (std::sin(half) + t * std::cos(half));
  std::vector<om::Pt> points;
  for (int i = 0; i < 2 * n; ++i) {
    const double r = i % 2 == 0 ? outer : inner, a = i * half;
    points.push_back(Whole(100 + r * std::cos(a), 100 + r * std::sin(a)));
  }
  return Polygon(points, "star");
}

// A rectangle whose corners are arcs tangent to its sides.
inline Contour RoundedRectangle(Dice& dice) {
  const double w = dice.Between(20, 100), h = dice.Between(20, 60);
  const double f = dice.Between(1, static_cast<int>(std::fmin(w, h)) / 2);
  Contour c{"rounded rectangle", {f, 0}, {}};
  auto side = [&](double x, double y) { c.elements.push_back({1, {x, y}, {}}); };
  auto corner = [&](double x, double y, double cx, double cy) { c.elements.push_back({2, {x, y}, {cx, cy}}); };
  side(w - f, 0);
  corner(w, f, w - f, f);
  side(w, h - f);
  corner(w - f, h, w - f, h - f);
  side(f, h);
  corner(0, h - f, f, h - f);
  side(0, f);
  corner(f, 0, f, f);
  // A fillet as large as the side leaves a line of no length: drop it.
  std::vector<Element> kept;
  om::Pt at = c.start;
  for (const Element& e : c.elements) {
    if (e.code == 1 && om::Dist(at, e.end) == 0) continue;
    kept.push_back(e);
    at = e.end;
  }
  c.elements = kept;
  return c;
}

// A rectangle with a half circle into its top edge: at the corner the edge
// and the arc meet in a cusp; elsewhere the arc meets the edge at right angles.
inline Contour CuspedRectangle(Dice& dice) {
  const double w = dice.Between(40, 100), h = dice.Between(30, 60);
  const double a = dice.Between(5, static_cast<int>(std::fmin(w / 3, h / 2)));
  const double from = dice.Between(0, 1) == 1 ? w : w - dice.Between(1, static_cast<int>(w - 2 * a - 1));
  Contour c{"cusped rectangle", {0, 0}, {}};
  c.elements.push_back({1, {w, 0}, {}});
  c.elements.push_back({1, {w, h}, {}});
  if (from < w) c.elements.push_back({1, {from, h}, {}});
  c.elements.push_back({3, {from - 2 * a, h}, {from - a, h}});
  c.elements.push_back({1, {0, h}, {}});
  c.elements.push_back({1, {0, 0}, {}});
  return c;
}

// Adds the contour to a path being built, from its start.
inline void AddContour(PathBuilder& b, const Contour& c) {
  b.Start(c.start.x, c.start.y);
  for (const Element& e : c.elements) {
    if (e.code == 1)
      b.Line(e.end.x, e.end.y);
    else
      b.Arc(e.code, e.end.x, e.end.y, e.centre.x, e.centre.y);
  }
}

// The program that draws the contour, programmed on `side` (1 left, 2
// right) with tool radius `radius`.
inline std::string Program(const Contour& c, int side, double radius) {
  std::ostringstream out;
  out << "G0 X" << c.start.x << " Y" << c.start.y << " R" << radius << "\n" << (side == 1 ? "G41" : "G42") << "\n";
  om::Pt at = c.start;
  for (const Element& e : c.elements) {
    out << (e.code == 1 ? "G1" : e.code == 2 ? "G3" : "G2") << " X" << e.end.x << " Y" << e.end.y;
    if (e.code != 1) out << " I" << e.centre.x - at.x << " J" << e.centre.y - at.y;
    out << "\n";
    at = e.end;
  }
  return out.str();
}

// The contour as the program that draws it, under its kind.
inline std::string Describe(const Contour& c, int side, double radius) {
  return c.kind + ":\n" + Program(c, side, radius);
}

// Turns and moves a contour: a quarter turn `turns` times about the origin,
// then by (dx, dy); whole millimetres stay whole.
inline Contour Placed(Contour c, int turns, double dx, double dy) {
  auto place = [&](om::Pt p) {
    for (int i = 0; i < turns; ++i) p = {-p.y, p.x};
    return om::Pt{p.x + dx, p.y + dy};
  };
  c.start = place(c.start);
  for (Element& e : c.elements) {
    e.end = place(e.end);
    e.centre = place(e.centre);
  }
  return c;
}

// A contour run the other way round.
inline Contour Reversed(Contour c) {
  Contour r{c.kind, c.elements.empty() ? c.start : c.elements.back().end, {}};
  for (std::size_t i = c.elements.size(); i-- > 0;) {
    const Element& e = c.elements[i];
    r.elements.push_back({e.code == 1 ? 1 : 5 - e.code, i == 0 ? c.start : c.elements[i - 1].end, e.centre});
  }
  return r;
}

// A polygon with a collinear step of 1 or 2 mm after one of its corners.
inline Contour WithStep(Contour c, Dice& dice) {
  const std::size_t k = static_cast<std::size_t>(dice.Between(0, static_cast<int>(c.elements.size()) - 2));
  const om::Pt a = k == 0 ? c.start : c.elements[k - 1].end, b = c.elements[k].end;
  const double len = om::Dist(a, b), step = dice.Between(1, 2);
  if (len > 0 && c.elements[k].code == 1 && c.elements[k + 1].code == 1) {
    // The step runs straight on as the loader's rounding leaves it.
    const om::Pt to = Whole(b.x + step * (b.x - a.x) / len, b.y + step * (b.y - a.y) / len);
    c.elements.insert(c.elements.begin() + static_cast<std::ptrdiff_t>(k) + 1, Element{1, to, {}});
  }
  c.kind += " with a step";
  return c;
}

// An orthogonal part, a rectangle with a tab or a notch and now and then a
// 1 mm jog in its bottom edge, with fillets at some corners: turning with
// the part at its outer corners, against it at its inner ones.
inline Contour OrthogonalPart(Dice& dice) {
  const double w = dice.Between(30, 90), h = dice.Between(20, 60);
  const double tx = dice.Between(5, static_cast<int>(w / 2) - 2), tw = dice.Between(4, static_cast<int>(w / 2) - 1);
  const double th = (dice.Between(0, 1) == 1 ? 1 : -1) * dice.Between(3, static_cast<int>(h / 2));
  std::vector<om::Pt> p{{0, 0}};
  if (dice.Between(0, 1) == 1) {
    const double j = dice.Between(3, static_cast<int>(w) - 3);
    p.push_back({j, 0});
    p.push_back({j, -1});
    p.push_back({w, -1});
  } else {
    p.push_back({w, 0});
  }
  p.push_back({w, h});
  p.push_back({tx + tw, h});
  p.push_back({tx + tw, h + th});
  p.push_back({tx, h + th});
  p.push_back({tx, h});
  p.push_back({0, h});
  const std::size_t n = p.size();
  Contour c{"orthogonal part", {}, {}};
  // The corner at each vertex: its fillet radius (0 none), limited to half
  // of each side it touches.
  std::vector<double> f(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    const double shorter = std::fmin(om::Dist(p[i - 1], p[i]), om::Dist(p[i], p[(i + 1) % n]));
    if (shorter >= 4 && dice.Between(0, 2) > 0) f[i] = dice.Between(1, static_cast<int>(shorter / 2));
  }
  c.start = p[0];
  for (std::size_t i = 1; i <= n; ++i) {
    const om::Pt v = p[i % n], a = p[i - 1], b = p[(i + 1) % n];
    const double r = f[i % n];
    if (r == 0) {
      c.elements.push_back({1, v, {}});
      continue;
    }
    const om::Pt u{(v.x - a.x) / om::Dist(a, v), (v.y - a.y) / om::Dist(a, v)};
    const om::Pt w2{(b.x - v.x) / om::Dist(v, b), (b.y - v.y) / om::Dist(v, b)};
    const om::Pt in{v.x - r * u.x, v.y - r * u.y}, out{v.x + r * w2.x, v.y + r * w2.y};
    c.elements.push_back({1, in, {}});
    const bool left = u.x * w2.y - u.y * w2.x > 0;
    c.elements.push_back({left ? 2 : 3, out, {in.x + r * w2.x, in.y + r * w2.y}});
  }
  return c;
}

// A slot of two half circles of radius `a` joined by lines, or a bone: a
// bar of half-width a whose ends are lobes of radius b > a, met by the
// bar's sides at an angle.
inline Contour SlotOrBone(Dice& dice, double radius) {
  const double length = dice.Between(5, 60);
  if (dice.Between(0, 1) == 0) {
    const double a = dice.Between(1, std::max(1, static_cast<int>(2 * radius)));
    Contour c{"slot", {0, 0}, {}};
    c.elements.push_back({1, {length, 0}, {}});
    c.elements.push_back({2, {length, 2 * a}, {length, a}});
    c.elements.push_back({1, {0, 2 * a}, {}});
    c.elements.push_back({2, {0, 0}, {0, a}});
    return c;
  }
  // Half-widths a with lobes of radius b where the sides meet them at x from the lobe's centre.
  const int triples[][3] = {{3, 4, 5}, {4, 3, 5}, {5, 12, 13}, {6, 8, 10}, {8, 6, 10}, {2, 0, 2}, {1, 0, 1}};
  const auto& t = triples[dice.Between(0, 6)];
  const double a = t[0], x = t[1], b = t[2];
  const double len = length + 2 * b + 2;
  Contour c{"bone", {x, 0}, {}};
  c.elements.push_back({1, {len - x, 0}, {}});
  c.elements.push_back({2, {len - x, 2 * a}, {len, a}});
  c.elements.push_back({1, {x, 2 * a}, {}});
  c.elements.push_back({2, {x, 0}, {0, a}});
  return c;
}

// A lens of two arcs bulging either way from a chord, or a crescent of two
// arcs bulging the same way, the second higher.
inline Contour LensOrCrescent(Dice& dice) {
  // Half-chords a with the heights b of centres whose circles pass through
  // both ends of the chord.
  const int chords[][4] = {{12, 5, 9, 16}, {8, 6, 15, 6}, {24, 7, 10, 18}, {15, 8, 20, 36}, {4, 3, 3, 3}};
  const auto& k = chords[dice.Between(0, 4)];
  const double a = k[0];
  const double b1 = k[1 + dice.Between(0, 2)], b2 = k[1 + dice.Between(0, 2)];
  if (dice.Between(0, 1) == 0 || b1 == b2) {
    Contour c{"lens", {-a, 0}, {}};
    c.elements.push_back({3, {a, 0}, {0, -b1}});
    c.elements.push_back({3, {-a, 0}, {0, b2}});
    return c;
  }
  Contour c{"crescent", {-a, 0}, {}};
  c.elements.push_back({3, {a, 0}, {0, -std::fmax(b1, b2)}});
  c.elements.push_back({2, {-a, 0}, {0, -std::fmin(b1, b2)}});
  return c;
}

// A hole written as one arc: a circle about a whole-millimetre centre from
// a whole-millimetre point near a random angle back to itself, either way
// round.
inline Contour Hole(Dice& dice, om::Pt centre) {
  const double r = dice.Between(3, 60), a = dice.Between(0, 359) * kPi / 180;
  const om::Pt start = Whole(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
  return {"hole", start, {{dice.Between(2, 3), start, centre}}};
}

// A point 4 to 20 mm from where the whole turn `circle` starts and ends,
// along its tangent there (`sense` 1 on, -1 back) turned 0 to 15 degrees
// either way, rounded to whole millimetres as the loader leaves it.
inline om::Pt OffTangent(Dice& dice, const Element& circle, double sense) {
  const om::Pt s = circle.end, centre = circle.centre;
  const double r = om::Dist(s, centre), along = circle.code == 2 ? 1 : -1;
  const double off = dice.Between(-15, 15) * kPi / 180, length = sense * dice.Between(4, 20);
  const double tx = -along * (s.y - centre.y) / r, ty = along * (s.x - centre.x) / r;
  const double ux = tx * std::cos(off) - ty * std::sin(off), uy = tx * std::sin(off) + ty * std::cos(off);
  return Whole(s.x + length * ux, s.y + length * uy);
}

// The hole entered by a lead-in that meets it off its tangent.
inline Contour HoleWithLeadIn(Dice& dice, om::Pt centre) {
  Contour c = Hole(dice, centre);
  const om::Pt s = c.start;
  c.start = OffTangent(dice, c.elements[0], -1);
  c.elements.insert(c.elements.begin(), Element{1, s, {}});
  c.kind = "hole with a lead-in";
  return c;
}

// The hole left by a lead-out that leaves it off its tangent.
inline Contour WithLeadOut(Dice& dice, Contour c) {
  c.elements.push_back({1, OffTangent(dice, c.elements.back(), 1), {}});
  c.kind += " and a lead-out";
  return c;
}

// An arc of 200 to 290 degrees about (100, 100) closed by two lines through
// a point beyond its ends, each meeting the arc a few degrees off its
// tangent (into the part or out of it). Its ends are whole-millimetre
// points of its circle.
inline Contour SlantedArc(Dice& dice) {
  const int radii[] = {25, 50, 65, 85};
  const int r = radii[dice.Between(0, 3)];
  std::vector<double> onCircle;  // angles of the circle's whole-millimetre points
  for (int x = -r; x <= r; ++x) {
    const int y = static_cast<int>(std::lround(std::sqrt(r * r - x * x)));
    if (x * x + y * y != r * r) continue;
    onCircle.push_back(std::atan2(y, x));
    if (y != 0) onCircle.push_back(std::atan2(-y, x));
  }
  const double a0 = onCircle[static_cast<std::size_t>(dice.Between(0, static_cast<int>(onCircle.size()) - 1))];
  std::vector<double> ends;  // every radius has some in the range
  for (double a : onCircle) {
    const double sweep = std::fmod(a - a0 + 4 * kPi, 2 * kPi);
    if (sweep >= 200 * kPi / 180 && sweep <= 290 * kPi / 180) ends.push_back(a0 + sweep);
  }
  const double a1 = ends[static_cast<std::size_t>(dice.Between(0, static_cast<int>(ends.size()) - 1))];
  const om::Pt c{100, 100};
  const om::Pt s = Whole(c.x + r * std::cos(a0), c.y + r * std::sin(a0));
  const om::Pt e = Whole(c.x + r * std::cos(a1), c.y + r * std::sin(a1));
  // The tangents at both ends, each turned a few degrees, cross beyond the
  // gap the arc leaves.
  const double t1 = a1 + kPi / 2 + dice.Between(-6, 6) * kPi / 180;
  const double t0 = a0 + kPi / 2 + dice.Between(-6, 6) * kPi / 180;
  const double det = std::cos(t1) * std::sin(t0) - std::sin(t1) * std::cos(t0);
  const double u = det == 0 ? 0 : ((s.x - e.x) * std::sin(t0) - (s.y - e.y) * std::cos(t0)) / det;
  const double w = det == 0 ? 0 : ((s.x - e.x) * std::sin(t1) - (s.y - e.y) * std::cos(t1)) / det;
  // Turned so far that the lines cross before the gap: a plain triangle.
  if (u <= 1 || w >= -1) return Polygon({s, e, Whole(c.x, c.y)}, "slanted arc");
  const om::Pt v = Whole(e.x + u * std::cos(t1), e.y + u * std::sin(t1));
  return {"slanted arc", s, {{2, e, c}, {1, v, {}}, {1, s, {}}}};
}

// Unit tangents at an element's start and end.
inline std::pair<om::Pt, om::Pt> Tangents(om::Pt from, const Element& e) {
  if (e.code == 1) {
    const double len = om::Dist(from, e.end);
    const om::Pt u{(e.end.x - from.x) / len, (e.end.y - from.y) / len};
    return {u, u};
  }
  const double s = e.code == 2 ? 1 : -1;
  auto at = [&](om::Pt p) {
    const double r = om::Dist(p, e.centre);
    return om::Pt{-s * (p.y - e.centre.y) / r, s * (p.x - e.centre.x) / r};
  };
  return {at(from), at(e.end)};
}

// How far from the contour's start a copy may differ from a true offset:
// the copy starts at its first element's offset start and ends at its last
// element's offset end, with no corner between, so near an acute start
// corner it runs on to |d| / sin(t / 2) from the start, t the corner's angle.
inline double StartReach(const Contour& c, double d) {
  const om::Pt before = c.elements.size() < 2 ? c.start : c.elements[c.elements.size() - 2].end;
  const om::Pt u = Tangents(before, c.elements.back()).second, v = Tangents(c.start, c.elements.front()).first;
  const double t = kPi - std::acos(std::fmax(-1.0, std::fmin(1.0, u.x * v.x + u.y * v.y)));
  // Between arcs that bulge the trim lies farther on: twice as far will do.
  const double arcs = c.elements.front().code != 1 || c.elements.back().code != 1 ? 2 : 1;
  return std::fabs(d) * std::fmax(1.5, arcs / std::fmax(std::sin(t / 2), 1e-6)) + 0.01;
}

// Whether every feature is wider than twice the offset: the sides of each
// acute corner of angle t are longer than 2 |d| cot(t / 2), and no two
// elements that do not meet come nearer than 2 |d|; and no acute corner is so
// sharp that the pass's rounded tangents move its trim far.
inline bool Wide(const Contour& contour, double d) {
  // Lines that run straight on make one side.
  Contour c{contour.kind, contour.start, {}};
  om::Pt before = contour.start, after = contour.start;
  for (const Element& e : contour.elements) {
    if (e.code == 1 && !c.elements.empty() && c.elements.back().code == 1) {
      const double ux = after.x - before.x, uy = after.y - before.y, vx = e.end.x - after.x, vy = e.end.y - after.y;
      if (ux * vy - uy * vx == 0 && ux * vx + uy * vy > 0) {
        c.elements.back().end = after = e.end;
        continue;
      }
    }
    c.elements.push_back(e);
    before = after;
    after = e.end;
  }
  const std::size_t n = c.elements.size();
  std::vector<om::Pt> from(n);
  std::vector<std::vector<om::Pt>> points(n);
  om::Pt at = c.start;
  for (std::size_t i = 0; i < n; ++i) {
    from[i] = at;
    fieldray::PathElement e;
    e.MoveCode = c.elements[i].code;
    e.EndX = c.elements[i].end.x;
    e.EndY = c.elements[i].end.y;
    e.CentreX = c.elements[i].centre.x;
    e.CentreY = c.elements[i].centre.y;
    points[i] = {at};
    om::AppendPoints(points[i], at, e);
    at = c.elements[i].end;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const om::Pt u = Tangents(from[i], c.elements[i]).second, v = Tangents(from[j], c.elements[j]).first;
    const double t = kPi - std::acos(std::fmax(-1.0, std::fmin(1.0, u.x * v.x + u.y * v.y)));
    if (t >= kPi / 2) continue;
    if (t < 1e-6) return false;
    // The pass keeps its tangents to two decimals, which moves the trim of
    // an acute corner by up to about |d| 0.01 / sin^2(t / 2): where that is
    // much of the tolerance the corner counts as narrow too.
    if (std::fabs(d) * 0.004 / std::pow(std::sin(t / 2), 2) > 0.4) return false;
    const double need = 2 * std::fabs(d) / std::tan(t / 2);
    if (om::Dist(from[i], from[j]) <= need || om::Dist(from[j], c.elements[j].end) <= need) return false;
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      for (const om::Pt& p : points[i])
        if (om::PolylineDistance(p, points[j]) < 2 * std::fabs(d)) return false;
      for (const om::Pt& p : points[j])
        if (om::PolylineDistance(p, points[i]) < 2 * std::fabs(d)) return false;
    }
  return true;
}

// A closed convex curve about (100, 100), as a converter writes it: `at`
// gives its point a fraction t of the way round (counter-clockwise from
// the +X axis), `halfWidth` half its narrowest width.
struct Curve {
  std::string kind;
  double halfWidth = 0;
  std::function<om::Pt(double)> at;
};

// A circle, an ellipse, a rounded rectangle or a superellipse, 40 to 140 mm
// across.
inline Curve RandomCurve(Dice& dice) {
  const double a = dice.Between(20, 70), b = dice.Between(20, 70);
  const double c = 100;
  switch (dice.Between(0, 3)) {
    case 0:
      return {"circle", a, [=](double t) { return om::Pt{c + a * std::cos(2 * kPi * t), c + a * std::sin(2 * kPi * t)}; }};
    case 1:
      return {"ellipse", std::fmin(a, b),
              [=](double t) { return om::Pt{c + a * std::cos(2 * kPi * t), c + b * std::sin(2 * kPi * t)}; }};
    case 2: {
      // Straight sides and quarter circles of radius f, run at an even pace.
      const double f = dice.Between(2, static_cast<int>(std::fmin(a, b)) - 1);
      const double w = a - f, h = b - f;
      const double sides[4] = {2 * h, 2 * w, 2 * h, 2 * w}, quarter = kPi * f / 2;
      const double round = 2 * (sides[0] + sides[1]) + 4 * quarter;
      return {"rounded rectangle", std::fmin(a, b), [=](double t) {
                double s = t * round;
                const double cx[4] = {w, -w, -w, w}, cy[4] = {h, h, -h, -h};
                for (int k = 0; k < 4; ++k) {
                  // Side k runs up the right, along the top, down the left, along the bottom.
                  const double from = kPi / 2 * k;
                  if (s <= sides[k]) {
                    const double ux = std::cos(from + kPi / 2), uy = std::sin(from + kPi / 2);
                    const double x0 = cx[(k + 3) % 4] + f * std::cos(from), y0 = cy[(k + 3) % 4] + f * std::sin(from);
                    return om::Pt{c + x0 + s * ux, c + y0 + s * uy};
                  }
                  s -= sides[k];
                  if (s <= quarter || k == 3) {
                    const double angle = from + std::fmin(s, quarter) / f;
                    return om::Pt{c + cx[k] + f * std::cos(angle), c + cy[k] + f * std::sin(angle)};
                  }
                  s -= quarter;
                }
                return om::Pt{c + a, c};
              }};
    }
    default: {
      const double n = 2.5 + dice.Between(0, 5) * 0.5;
      auto power = [](double v, double e) { return (v < 0 ? -1 : 1) * std::pow(std::fabs(v), e); };
      return {"superellipse", std::fmin(a, b), [=](double t) {
                return om::Pt{c + a * power(std::cos(2 * kPi * t), 2 / n), c + b * power(std::sin(2 * kPi * t), 2 / n)};
              }};
    }
  }
}

// The points of the curve about `chord` apart, with three decimals, from
// its start at t = 0 (not repeated at the end).
inline std::vector<om::Pt> ChordPoints(const Curve& curve, double chord) {
  auto three = [](om::Pt p) { return om::Pt{std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000}; };
  const om::Pt start = three(curve.at(0));
  std::vector<om::Pt> points{start};
  constexpr int kFine = 20000;
  for (int k = 1; k < kFine; ++k) {
    const om::Pt p = three(curve.at(static_cast<double>(k) / kFine));
    if (om::Dist(p, points.back()) < chord || om::Dist(p, start) < chord / 2) continue;
    points.push_back(p);
  }
  return points;
}

// The curve written as G1 chords about `chord` long, with three decimals,
// programmed on `side` (1 left, 2 right) with tool radius `radius`, the
// compensation word on a line of its own.
inline std::string ChordProgram(const Curve& curve, double chord, int side, double radius) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  const std::vector<om::Pt> points = ChordPoints(curve, chord);
  out << "G0 X" << points[0].x << " Y" << points[0].y << " R" << radius << "\n" << (side == 1 ? "G41" : "G42") << "\n";
  for (std::size_t k = 1; k <= points.size(); ++k)
    out << "G1 X" << points[k % points.size()].x << " Y" << points[k % points.size()].y << "\n";
  return out.str();
}

// A triangle with a short edge of 1 to 3 mm beside its acute corner at the
// origin, as in a part cut at a slant: (0, 0), (w, 0), (w, h), (s, t).
inline Contour AcuteTriangle(Dice& dice) {
  const double w = dice.Between(30, 70), h = dice.Between(8, static_cast<int>(w / 2));
  const double s = dice.Between(1, 3), t = dice.Between(s * h / w < 1 ? 1 : static_cast<int>(s * h / w) + 1, 3);
  return Polygon({{0, 0}, {w, 0}, {w, h}, {s, t}}, "acute triangle");
}

}  // namespace offsetshapes
