// Curves written as short chords and parts with a short edge beside an
// acute corner, loaded as an operator loads them (every point rounded to
// whole millimetres) and offset: the copies run as the curve's offset
// would, within a millimetre of Clipper's both ways, and no copy lies on
// the wrong side of its part away from the tool's entry.
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "toolpath/tests/offset_measure.h"
#include "toolpath/tests/offset_program_fixture.h"
#include "toolpath/tests/offset_shapes.h"

namespace {

namespace om = offsetmeasure;
using namespace offsetshapes;
using fieldray::toolpath::RadiusOffset;

// How far a copy of a curve written as chords may lie from Clipper's
// offset: with the laser's rounding and arc steps (see the engine's drawn
// chord test) it is drawn within 1.75 mm of it.
constexpr double kChordClipperMm = 0.5;

// One copy measured: how far it lies from Clipper's offset (the farther
// way; -1 where Clipper's is not one outline) and how deep on the wrong side.
struct Measure {
  double clipper = -1, wrongSide = 0;
  om::Stray stray;  // beyond the band, arcs off their circles
  int wholeTurns = 0;  // arcs from a point back to itself (a contour of lines has none)
  int crossings = 0;  // of the contour, away from the entry
  om::Pt where;
};

Measure MeasureCopy(const std::vector<om::Pt>& copy, const std::vector<om::Pt>& points, double d) {
  Measure m;
  const om::Pt entry = points.front();
  m.wrongSide = om::WrongSide(copy, points, d, entry, om::EntryReach(d), &m.where);
  m.crossings = om::Crossings(copy, points, entry, om::EntryReach(d));
#if defined(FIELDRAY_HAVE_CLIPPER)
  const auto reference = om::ClipperOffset(points, d);
  if (reference.size() == 1)
    m.clipper = std::fmax(om::Farthest(copy, reference[0], 0.5, entry, om::EntryReach(d)),
                          om::Farthest(reference[0], copy, 0.5, entry, om::EntryReach(d)));
#endif
  return m;
}

// How many arcs of copy `index` end where they start.
int WholeTurns(const RadiusOffset& ro, std::size_t index) {
  int n = 0;
  std::size_t copy = 0;
  for (int i = 1; i <= ro.OutputCount; ++i) {
    const fieldray::PathElement& e = ro.OffsetOutput[static_cast<std::size_t>(i)];
    const fieldray::PathElement& before = ro.OffsetOutput[static_cast<std::size_t>(i - 1)];
    if (e.MoveCode == 88) ++copy;
    if (copy == index && (e.MoveCode == 2 || e.MoveCode == 3) &&
        std::hypot(e.EndX - before.EndX, e.EndY - before.EndY) < 1e-6)
      ++n;
  }
  return n;
}

class OffsetChordsTest : public OffsetProgramTest {
 protected:
  // Offsets `program` (tool radius `radius` on `side`) and measures each
  // copy: side 1 gives copies at +R and +2R, side 2 at -R and -2R.
  std::vector<Measure> Run(const std::string& program, int side, double radius, std::string* copiesText = nullptr) {
    const RadiusOffset ro = Offset(program);
    // What is appended to the path is the copies and nothing left over.
    EXPECT_EQ(ro.OffsetOutput.size(), static_cast<std::size_t>(ro.OutputCount) + 1);
    const auto copies = om::CopyPoints(ro);
    const auto points = om::ContourPoints(state.PathElements);
    const auto elements = om::ContourElements(state.PathElements);
    std::vector<Measure> measured;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const double d = (side == 1 ? 1 : -1) * radius * static_cast<double>(i + 1);
      measured.push_back(MeasureCopy(copies[i], points, d));
      measured.back().stray = om::MeasureCopy(ro, i, elements, d, om::EntryReach(d), 0.5);
      measured.back().wholeTurns = WholeTurns(ro, i);
      if (copiesText != nullptr) *copiesText += om::DescribeCopy(ro, i) + "\n";
    }
    return measured;
  }
};

// A circle of radius 30 written as short chords (0.5 mm as 376 of them,
// 1 mm, 5 mm) at 5 and 10 mm either side, and the closed triangle with a
// 1.4 mm edge beside its 45 degree corner at 1 and 2 mm (and 2 and 4):
// each copy within `clipper` of Clipper's offset and on its side of the
// part, crossing no edge, away from the tool's entry. (Once the 0.5 mm
// chords lay 4 mm from Clipper's at 5 and 10 mm at 10, the 1 mm chords 3.6
// and 7.4 mm, and the triangle's 2 mm copy crossed its bottom edge twice.)
TEST_F(OffsetChordsTest, IssueProgramsOffsetAsTheirCurves) {
  auto circle = [](int chords, double radius, int side) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    out << "G0 X130.000 Y100.000 R" << radius << "\n" << (side == 1 ? "G41" : "G42") << "\n";
    for (int k = 1; k <= chords; ++k) {
      const double a = 2 * kPi * k / chords;
      out << "G1 X" << (k == chords ? 130.0 : 100 + 30 * std::cos(a)) << " Y" << (k == chords ? 100.0 : 100 + 30 * std::sin(a))
          << "\n";
    }
    return out.str();
  };
  const std::string triangle = "G0 G41 X0 Y0 R1\nG1 X40 Y0\nG1 X40 Y20\nG1 X1 Y1\nG1 X0 Y0\n";
  const std::string triangle2 = "G0 G41 X0 Y0 R2\nG1 X40 Y0\nG1 X40 Y20\nG1 X1 Y1\nG1 X0 Y0\n";
  const struct {
    const char* name;
    std::string program;
    int side;
    double radius;
    double clipper;  // the most any copy lies from Clipper's offset
  } cases[] = {
      // G41 after the load's turn of Y: the copies inside the circle.
      {"0.5 mm chords, inside", circle(376, 5, 1), 1, 5, 0.1},
      {"0.5 mm chords, outside", circle(376, 5, 2), 2, 5, 0.1},
      {"1 mm chords, inside", circle(188, 5, 1), 1, 5, 0.1},
      {"1 mm chords, outside", circle(188, 5, 2), 2, 5, 0.1},
      {"5 mm chords, inside", circle(38, 5, 1), 1, 5, 0.01},
      {"5 mm chords, outside", circle(38, 5, 2), 2, 5, 0.01},
      {"triangle at 1 and 2", triangle, 1, 1, 0.02},
      {"triangle at 2 and 4", triangle2, 1, 2, 0.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string copies;
    const auto measured = Run(c.program, c.side, c.radius, &copies);
    SCOPED_TRACE(copies);
    ASSERT_EQ(measured.size(), 2u);
    for (std::size_t i = 0; i < measured.size(); ++i) {
      EXPECT_LE(measured[i].wrongSide, 0.2) << "copy " << i << " at " << om::Describe({measured[i].where});
      EXPECT_EQ(measured[i].wholeTurns, 0) << "copy " << i;
      EXPECT_EQ(measured[i].crossings, 0) << "copy " << i;
#if defined(FIELDRAY_HAVE_CLIPPER)
      EXPECT_GE(measured[i].clipper, 0) << "copy " << i;
      EXPECT_LE(measured[i].clipper, c.clipper) << "copy " << i;
#endif
    }
  }
}

}  // namespace

// Generated curves written as 0.2 to 2 mm chords with three decimals, and
// acute triangles with a short edge, each programmed on both sides and
// loaded as an operator loads them: no copy lies on the wrong side of its
// part away from the tool's entry or beyond its band, every arc ends on
// its circle, and where the part is wider than twice
// the offset each copy crosses no edge and runs within a millimetre of
// Clipper's offset both ways (a chord copy within kChordClipperMm, so that
// drawn in whole millimetres it lies within 1.75 mm). A failing contour is printed as a program.
TEST_F(OffsetChordsTest, GeneratedChordsAndTrianglesKeepToTheirOffset) {
  Dice dice;
  int failures = 0, compared = 0;
  std::ostringstream report;
  auto judge = [&](const std::string& kind, const std::string& program, int side, double radius,
                   const std::function<bool(double)>& wide, double limit) {
    const auto measured = Run(program, side, radius);
    const auto points = om::ContourPoints(state.PathElements);
    std::ostringstream why;
    for (std::size_t i = 0; i < 2; ++i) {
      const double d = (side == 1 ? 1 : -1) * radius * static_cast<double>(i + 1);
      // Right of a counter-clockwise contour is outside it.
      const bool outer = (d > 0) == (om::Area2(points) > 0);
      const bool isWide = outer || wide(d);
      if (i >= measured.size()) {
        if (isWide) why << " no copy at " << d << ";";
        continue;
      }
      const Measure& m = measured[i];
      if (m.stray.beyond > 1) why << " copy at " << d << " " << m.stray.beyond << " beyond its band;";
      if (m.wholeTurns != 0) why << " copy at " << d << " has " << m.wholeTurns << " whole circles;";
      if (m.stray.offCircle > 1e-3) why << " copy at " << d << " has an arc " << m.stray.offCircle << " off its circle;";
      if (m.wrongSide > 0.2) why << " copy at " << d << " " << m.wrongSide << " on the wrong side at " << om::Describe({m.where}) << ";";
#if defined(FIELDRAY_HAVE_CLIPPER)
      if (!isWide) continue;
      if (m.crossings != 0) why << " copy at " << d << " crosses its part " << m.crossings << " times;";
      ++compared;
      if (m.clipper < 0 || m.clipper > limit) why << " copy at " << d << " " << m.clipper << " from Clipper's;";
#endif
    }
    if (why.str().empty()) return;
    if (++failures <= 6) report << kind << why.str() << "\n" << program << "\n";
  };
  for (int k = 0; k < 16; ++k) {
    const Curve curve = RandomCurve(dice);
    const double chord = dice.Between(2, 20) / 10.0, radius = dice.Between(1, 5);
    for (int side : {1, 2}) {
      judge(curve.kind + " in " + std::to_string(chord) + " mm chords", ChordProgram(curve, chord, side, radius), side,
            radius, [&](double d) { return curve.halfWidth >= std::fabs(d) + 2; }, kChordClipperMm);
    }
  }
  for (int k = 0; k < 40; ++k) {
    const Contour c = AcuteTriangle(dice);
    const double radius = dice.Between(1, 4);
    for (int side : {1, 2})
      judge(c.kind, Program(c, side, radius), side, radius, [&](double d) { return Wide(c, d); }, 1);
  }
  EXPECT_EQ(failures, 0) << report.str();
#if defined(FIELDRAY_HAVE_CLIPPER)
  // The families give copies to compare in numbers.
  EXPECT_GE(compared, 80);
#endif
}
