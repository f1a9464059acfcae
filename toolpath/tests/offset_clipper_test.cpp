// The offset copies of axis-parallel polygons against an independent
// polygon-offsetting library (Clipper, round joins): every vertex of a copy but
// those at its start corner lies on Clipper's outline, and every point of
// Clipper's outline away from the start corner lies on the copy.
#include <gtest/gtest.h>

#if defined(FIELDRAY_HAVE_CLIPPER)

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "toolpath/offset_pass.h"
#include "toolpath/tests/offset_fixture.h"
#include "toolpath/tests/offset_measure.h"
#include "toolpath/tests/offset_shapes.h"

using namespace fieldray;
using namespace fieldray::toolpath;

namespace {

constexpr double kScale = 1e6;
constexpr double kTolerance = 0.001;
const double kPi = 3.141592653589793;

using offsetmeasure::Pt;
using offsetmeasure::SegmentDistance;

// The copies in the output, each from its contour start to the next.
std::vector<std::vector<PathElement>> Copies(const RadiusOffset& ro) {
  std::vector<std::vector<PathElement>> copies;
  for (int i = 0; i <= ro.OutputCount; ++i) {
    const PathElement& e = ro.OffsetOutput[static_cast<std::size_t>(i)];
    if (e.MoveCode == 88) copies.emplace_back();
    copies.back().push_back(e);
  }
  return copies;
}

ClipperLib::Paths ClipperOffsetOf(const std::vector<Pt>& polygon, double d) {
  ClipperLib::Path path;
  for (const Pt& p : polygon)
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)),
                      static_cast<ClipperLib::cInt>(std::llround(p.y * kScale)));
  ClipperLib::ClipperOffset co;
  co.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * kScale);
  return out;
}

// Compares the copies of `polygon` (counter-clockwise, closed back to its
// first vertex, programmed on `side` with radius `radius`) with Clipper's.
void CompareWithClipper(const std::vector<Pt>& polygon, std::int16_t side, double radius,
                        const std::vector<double>& distances) {
  PathBuilder b;
  b.side = side;
  b.radius = radius;
  b.Start(polygon[0].x, polygon[0].y);
  for (std::size_t i = 1; i < polygon.size(); ++i) b.Line(polygon[i].x, polygon[i].y);
  b.Line(polygon[0].x, polygon[0].y);
  RadiusOffset ro;
  RadiusOffsetPass(ro, b.path);
  const auto copies = Copies(ro);
  ASSERT_EQ(copies.size(), distances.size());

  const Pt start = polygon[0];
  for (std::size_t k = 0; k < copies.size(); ++k) {
    const double d = distances[k];
    SCOPED_TRACE("offset " + std::to_string(d));
    const ClipperLib::Paths reference = ClipperOffsetOf(polygon, d);
    ASSERT_EQ(reference.size(), 1u);
    std::vector<Pt> outline;
    for (const auto& p : reference[0]) outline.push_back({p.X / kScale, p.Y / kScale});

    const auto& copy = copies[k];
    auto nearStart = [&](Pt p) { return std::hypot(p.x - start.x, p.y - start.y) <= std::fabs(d) * 1.5 + 0.01; };

    // Every vertex of the copy lies on Clipper's outline.
    for (std::size_t i = 0; i < copy.size(); ++i) {
      const Pt v{copy[i].EndX, copy[i].EndY};
      if (nearStart(v)) continue;
      double best = 1e300;
      for (std::size_t j = 0; j < outline.size(); ++j)
        best = std::fmin(best, SegmentDistance(v, outline[j], outline[(j + 1) % outline.size()]));
      EXPECT_LT(best, kTolerance) << "copy vertex " << i << " (" << v.x << ", " << v.y << ")";
    }

    // Every vertex of Clipper's outline lies on the copy.
    for (const Pt& p : outline) {
      if (nearStart(p)) continue;
      double best = 1e300;
      for (std::size_t i = 1; i < copy.size(); ++i) {
        const Pt s{copy[i - 1].EndX, copy[i - 1].EndY}, e{copy[i].EndX, copy[i].EndY};
        if (copy[i].MoveCode == 1)
          best = std::fmin(best, SegmentDistance(p, s, e));
        else
          best = std::fmin(best, offsetmeasure::ArcDistance(p, s, e, {copy[i].CentreX, copy[i].CentreY}, copy[i].MoveCode == 2));
      }
      EXPECT_LT(best, kTolerance) << "Clipper vertex (" << p.x << ", " << p.y << ")";
    }
  }
}

const std::vector<Pt> kRectangle{{0, 0}, {30, 0}, {30, 12}, {0, 12}};
const std::vector<Pt> kLShape{{0, 0}, {40, 0}, {40, 10}, {15, 10}, {15, 30}, {0, 30}};
const std::vector<Pt> kUShape{{0, 0}, {50, 0}, {50, 30}, {35, 30}, {35, 12}, {15, 12}, {15, 30}, {0, 30}};
const std::vector<Pt> kStep{{0, 0}, {20, 0}, {20, 8}, {32, 8}, {32, 20}, {-6, 20}, {-6, 9}, {0, 9}};

}  // namespace

TEST(OffsetAgainstClipper, RectangleOutwardAndInward) {
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kRectangle, 1, 1.25, {1.25, 2.5}));
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kRectangle, 2, 1.25, {-1.25, -2.5}));
}

TEST(OffsetAgainstClipper, LShapeOutwardAndInward) {
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kLShape, 1, 1, {1, 2}));
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kLShape, 2, 1.5, {-1.5, -3}));
}

TEST(OffsetAgainstClipper, UShapeOutwardAndInward) {
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kUShape, 1, 2, {2, 4}));
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kUShape, 2, 1, {-1, -2}));
}

TEST(OffsetAgainstClipper, StepsOnBothSides) {
  ASSERT_NO_FATAL_FAILURE(CompareWithClipper(kStep, 0, 1.5, {-1.5, 1.5}));
}

namespace om = offsetmeasure;
using namespace offsetshapes;


// Contours of many families, each programmed on both sides: on every copy
// no point lies farther than |d| + 1 mm from every programmed element (away
// from the contour's start) and every arc starts and ends on its own
// circle; where every feature is wider than twice the offset, the copy runs
// within half a millimetre of Clipper's offset both ways and crosses no
// programmed element. A failing contour is printed as a program.
TEST(OffsetAgainstClipper, GeneratedContoursKeepToTheirOffset) {
  Dice dice;
  int wideCopies = 0, narrowCopies = 0, failures = 0;
  double worstBeyond = 0, worstCircle = 0, worstWide = 0;
  std::ostringstream report;
  constexpr int kContours = 2100;
  for (int k = 0; k < kContours; ++k) {
    const double radius = dice.Between(1, 5);
    Contour c;
    switch (k % 7) {
      case 0: c = RandomPolygon(dice); break;
      case 1: c = Star(dice, 3, 60); break;
      case 2: c = WithStep(dice.Between(0, 1) == 0 ? Star(dice, 10, 60) : RandomPolygon(dice), dice); break;
      case 3: c = OrthogonalPart(dice); break;
      case 4: c = SlotOrBone(dice, radius); break;
      case 5: c = LensOrCrescent(dice); break;
      default: {
        const int other = dice.Between(0, 2);
        c = other == 0 ? RoundedRectangle(dice) : other == 1 ? NotchedRectangle(dice) : CuspedRectangle(dice);
      }
    }
    c = Placed(c, dice.Between(0, 3), dice.Between(-50, 50), dice.Between(-50, 50));
    if (dice.Between(0, 1) == 1) c = Reversed(c);
    for (std::int16_t side : {1, 2}) {
      PathBuilder b;
      b.side = side;
      b.radius = radius;
      AddContour(b, c);
      RadiusOffset ro;
      RadiusOffsetPass(ro, b.path);
      const auto copies = om::CopyPoints(ro);
      const auto contour = om::ContourElements(b.path);
      const auto points = om::ContourPoints(b.path);
      std::ostringstream why;
      if (copies.size() > 2) why << " " << copies.size() << " copies;";
      for (std::size_t i = 0; i < 2; ++i) {
        // Side 1 gives copies at +R and +2R, side 2 at -R and -2R. A part
        // narrower than twice the offset all round has no copy there.
        const double d = (side == 1 ? 1 : -1) * radius * static_cast<double>(i + 1);
        if (i >= copies.size()) {
          if (!om::ClipperOffset(points, d).empty()) why << " no copy at " << d << ";";
          continue;
        }
        const om::Stray s = om::MeasureCopy(ro, i, contour, d, 1.5 * std::fabs(d), 0.5);
        worstBeyond = std::fmax(worstBeyond, s.beyond);
        worstCircle = std::fmax(worstCircle, s.offCircle);
        if (s.beyond > 1) why << " copy at " << d << " " << s.beyond << " beyond at " << om::Describe({s.where}) << ";";
        if (s.offCircle > 1e-3) why << " copy at " << d << " has an arc " << s.offCircle << " off its circle;";
        // Narrow or wide, no copy lies on the wrong side of its part away
        // from the tool's entry (where the contour has sides).
        om::Pt wrongAt;
        const double wrong = om::CrossesItself(points)
                                 ? 0
                                 : om::WrongSide(copies[i], points, d, c.start, om::EntryReach(d), &wrongAt, 1);
        if (wrong > 0.2) why << " copy at " << d << " " << wrong << " on the wrong side at " << om::Describe({wrongAt}) << ";";
        const auto reference = om::ClipperOffset(points, d);
        if (!Wide(c, d) || reference.size() != 1) {
          ++narrowCopies;
          continue;
        }
        ++wideCopies;
        const double skip = StartReach(c, d);
        om::Pt at;
        const double there = om::Farthest(copies[i], reference[0], 1, c.start, skip, &at);
        const double back = om::Farthest(reference[0], copies[i], 1, c.start, skip);
        const int crossings = om::Crossings(copies[i], points, c.start, skip);
        worstWide = std::fmax(worstWide, std::fmax(there, back));
        if (there > 0.5 || back > 0.5 || crossings != 0)
          why << " wide copy at " << d << " " << there << " / " << back << " from Clipper's, " << crossings
              << " crossings;";
      }
      if (why.str().empty()) continue;
      if (++failures <= 8) report << "contour " << k << why.str() << "\n" << Describe(c, side, radius) << ro.OutputCount << "\n";
    }
  }
  EXPECT_EQ(failures, 0) << report.str();
  std::printf("copies: %d wide, %d narrow; worst %.3f beyond, %.5f off a circle, %.3f from Clipper's\n", wideCopies,
              narrowCopies, worstBeyond, worstCircle, worstWide);
  // The generator gives both kinds in numbers.
  EXPECT_GE(wideCopies, 1000);
  EXPECT_GE(narrowCopies, 1000);
}

#else

TEST(OffsetAgainstClipper, SkippedWithoutClipper) { GTEST_SKIP() << "libpolyclipping-dev is not installed"; }

#endif
