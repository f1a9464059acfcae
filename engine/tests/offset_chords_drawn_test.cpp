// Curves written as short chords and a triangle with a short edge, their
// offset copies as the laser draws them: the frame builder's points, whole
// millimetres, against the copies the offset pass built.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gcode_load.h"
#include "engine/tests/drawn_path.h"
#include "toolpath/tests/offset_measure.h"
#include "toolpath/tests/offset_shapes.h"

namespace {

namespace om = offsetmeasure;

// A compensated closed contour through `points` (rounded to whole
// millimetres as the load rounds them), on `side` with tool radius `radius`.
fieldray::PathArray Contour(const std::vector<om::Pt>& points, std::int16_t side, double radius) {
  fieldray::PathArray path(1);
  for (std::size_t i = 0; i <= points.size(); ++i) {
    fieldray::PathElement& e = path.emplace_back();
    const om::Pt& p = points[i % points.size()];
    e.MoveCode = i == 0 ? 88 : 1;
    e.CycleCode = i == 0 ? 5 : 0;
    e.EndX = fieldray::engine::RoundFourHash(p.x);
    e.EndY = fieldray::engine::RoundFourHash(p.y);
    e.CompSide = side;
    e.CompRadius = radius;
  }
  return path;
}

std::vector<om::Pt> Circle(int chords) {
  std::vector<om::Pt> points;
  for (int k = 0; k < chords; ++k) {
    const double a = 2 * 3.141592653589793 * k / chords;
    points.push_back({std::round((100 + 30 * std::cos(a)) * 1000) / 1000, std::round((100 + 30 * std::sin(a)) * 1000) / 1000});
  }
  return points;
}

}  // namespace

// The circle of radius 30 as 376, 188 and 38 chords, the triangle with a
// 1.4 mm edge, and generated curves as 0.2 to 2 mm chords, offset either
// side: each copy as drawn runs within 1.2 mm of the copy built, both ways
// (the rounding to whole millimetres and the arc routine's chords across
// corner arcs). With the copies within 0.5 mm of Clipper's offset (the
// toolpath's chord tests), the drawn points lie within 1.75 mm of it.
TEST(OffsetChordsDrawn, CopiesAreDrawnAsBuilt) {
  struct Case {
    std::string name;
    std::vector<om::Pt> points;
    double radius;
  };
  std::vector<Case> cases{
      {"0.5 mm chords", Circle(376), 5},
      {"1 mm chords", Circle(188), 5},
      {"5 mm chords", Circle(38), 5},
      {"triangle", {{0, 0}, {40, 0}, {40, 20}, {1, 1}}, 1},
      {"triangle at 2", {{0, 0}, {40, 0}, {40, 20}, {1, 1}}, 2},
  };
  offsetshapes::Dice dice;
  for (int k = 0; k < 8; ++k) {
    const offsetshapes::Curve curve = offsetshapes::RandomCurve(dice);
    const double chord = dice.Between(2, 20) / 10.0, radius = dice.Between(1, 5);
    // Inside only where the curve is wider than twice the offset.
    if (curve.halfWidth >= 2 * radius + 2) cases.push_back({curve.kind, offsetshapes::ChordPoints(curve, chord), radius});
  }
  ASSERT_GE(cases.size(), 9u);
  enginetest::PathDrawer drawer;
  for (const Case& c : cases) {
    for (std::int16_t side : {1, 2}) {
      SCOPED_TRACE(c.name + ", side " + std::to_string(side));
      const enginetest::DrawnCopies drawn = enginetest::DrawWithCopies(drawer, Contour(c.points, side, c.radius), side, c.radius);
      ASSERT_EQ(drawn.elements.size(), 2u);
      ASSERT_EQ(drawn.runs.size(), drawn.programmed + 2);
      for (std::size_t i = 0; i < drawn.elements.size(); ++i) {
        SCOPED_TRACE("copy " + std::to_string(i) + ": " + om::DescribeCopy(drawn.ro, i));
        EXPECT_LE(om::Farthest(drawn.Drawn(i), drawn.elements[i], 0.25), 1.2);
        EXPECT_LE(om::Farthest(drawn.elements[i], drawn.Drawn(i), 0.25), 1.2);
      }
    }
  }
}
