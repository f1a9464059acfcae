// Programs and drawings loaded as the operator loads them, measured by the
// points the frame builder drew: holes and their offset copies drawn whole,
// a small corner arc drawn small, DXF circles and arcs at fractional
// centres drawn with the sweep they have.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/drawing_import.h"
#include "engine/frame_assembly.h"
#include "engine/gcode_load.h"
#include "engine/path_points.h"
#include "engine/tests/control_host.h"
#include "engine/tests/drawn_path.h"
#include "engine/tests/dxf_text.h"
#include "engine/tests/engine_fakes.h"
#include "job/grid_cells.h"
#include "test_support.h"
#include "toolpath/expressions.h"
#include "toolpath/tests/offset_measure.h"
#include "winplat/clock.h"

namespace {

namespace eng = fieldray::engine;
namespace om = offsetmeasure;
using enginetest::CircleMissedBy;
using enginetest::DrawnArcTolerance;
using enginetest::DrawnRun;

class DrawnRoads : public ::testing::Test {
 protected:
  DrawnRoads() {
    winplat::SetClock(&clock);
    fieldray::toolpath::ConnectEval(eval, rig.state);
    auto& c = rig.console;
    c.StandardOutput();
    c.CaptionBox("-9000", "-9000", "11", "20");
    c.optFld = {{1, true}};
    for (std::int16_t i = 1; i <= 6; ++i) c.prjPos[i] = i == 1;
    rig.state.FieldCalibration[1].XScale = 8000;
    rig.state.FieldCalibration[1].YScale = 6000;
    rig.state.HoldStart = rig.state.HoldVertex = rig.state.HoldEnd = 1;
    rig.e.Builders.AppendOffsetPath = eng::AppendOffsetPath;
    rig.e.Builders.BuildPointsFromPath = eng::BuildPointsFromPath;
    // Tool 02, row 3: radius 6.
    fieldray::SetGridCell(toolDat, 3, 6, "6");
  }
  ~DrawnRoads() override { winplat::SetClock(nullptr); }

  std::string Write(const std::string& name, const std::string& text) {
    testsupport::WriteFile(testsupport::Root() / "C" / "JOBS" / name, text);
    return "C:\\JOBS\\" + name;
  }
  // The contours as the load drew them (no outline or pattern is built).
  std::vector<DrawnRun> LoadProgram(const std::string& text) {
    std::string path = Write("DRAWN.NC", text);
    eng::LoadGcodeDrawing(rig.e, interp, path);
    return enginetest::LitRuns(rig.state.AssemblyPoints);
  }
  std::vector<DrawnRun> OpenDrawing(const enginetest::DxfText& d) {
    std::string path = Write("DRAWN.DXF", d.Str());
    eng::OpenDrawingFile(rig.e, control.Host(), interp, path);
    return enginetest::LitRuns(rig.state.AssemblyPoints);
  }
  // Each contour of the path: its start and the elements after it.
  std::vector<std::vector<fieldray::PathElement>> Contours() const {
    std::vector<std::vector<fieldray::PathElement>> out;
    for (std::size_t i = 1; i < rig.state.PathElements.size(); ++i) {
      const fieldray::PathElement& e = rig.state.PathElements[i];
      if (e.MoveCode == 88) out.emplace_back();
      if (!out.empty()) out.back().push_back(e);
    }
    return out;
  }

  winplat::ManualClock clock;
  enginetest::EngineRig rig;
  enginetest::ControlHost control;
  winplat::TextScanner awk, parser, eval;
  winplat::SpreadGrid toolDat{40, 6};
  fieldray::toolpath::ToolpathContext ctx{rig.state, awk, parser, eval, toolDat};
  fieldray::toolpath::GcodeInterpreter interp{ctx};
};

// The first arc of a contour: its centre and radius.
struct Circle {
  om::Pt centre;
  double radius = 0;
};
Circle FirstArc(const std::vector<fieldray::PathElement>& contour) {
  for (const fieldray::PathElement& e : contour)
    if (e.MoveCode == 2 || e.MoveCode == 3)
      return {{e.CentreX, e.CentreY}, std::hypot(e.EndX - e.CentreX, e.EndY - e.CentreY)};
  return {};
}

// The programs of the holes that lost their copies and of the corner arc
// drawn as a circle (loaded with Y turned over): each contour's circle,
// programmed and copied, is drawn whole, with at least the arc routine's
// steps for its diameter.
TEST_F(DrawnRoads, HolesAndTheirCopiesAreDrawnWhole) {
  const struct {
    const char* name;
    const char* program;
    // Each contour's circle: centre and radius, the programmed contour first.
    std::vector<Circle> circles;
    std::vector<int> leastPoints;
  } cases[] = {
      // A hole of radius 50, tool radius 6 on its right: copies at 6 and 12
      // outside it, the outer one from (82.64, -159.52) back to itself.
      {"HOLE50",
       "G0 G42 X86 Y148 T0203\nG3 X86 Y148 I14 J-48\n",
       {{{100, -100}, 50}, {{100, -100}, 56}, {{100, -100}, 62}},
       {12, 14, 15}},
      // A hole of radius 17 entered by a lead-in 2 degrees off its tangent:
      // its copies at 5 and 10 outside it.
      {"lead-in hole",
       "G0 G42 X-17 Y-10 R5\nG1 X-8 Y-15\nG3 X-8 Y-15 I8 J15\n",
       {{{0, 0}, 17}, {{0, 0}, 22}, {{0, 0}, 27}},
       {7, 7, 7}},
      // DXF circles of radius 5 and 12 at fractional centres (y turned
      // over), once each drawn as the single point (41, -45) and (101, -52).
      {"DXF circles", nullptr, {{{40.7, -40}, 5}, {{100.6, -40}, 12}}, {7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The line makes the drawing larger than one taken to be in inches.
    const auto runs =
        c.program ? LoadProgram(c.program)
                  : OpenDrawing(enginetest::DxfText().Circle(40.7, 40, 5).Circle(100.6, 40, 12).Line(0, 0, 300, 200));
    auto contours = Contours();
    if (!c.program) contours.pop_back();  // the line
    ASSERT_EQ(contours.size(), c.circles.size());
    ASSERT_GE(runs.size(), c.circles.size());
    for (std::size_t i = 0; i < c.circles.size(); ++i) {
      SCOPED_TRACE("contour " + std::to_string(i) + ": " + om::Describe(runs[i].points));
      const Circle circle = FirstArc(contours[i]);
      EXPECT_NEAR(circle.centre.x, c.circles[i].centre.x, 1e-4);
      EXPECT_NEAR(circle.centre.y, c.circles[i].centre.y, 1e-4);
      EXPECT_NEAR(circle.radius, c.circles[i].radius, 0.01);
      EXPECT_LE(CircleMissedBy(runs[i].points, circle.centre, circle.radius), DrawnArcTolerance(circle.radius));
      EXPECT_GE(static_cast<int>(runs[i].points.size()), c.leastPoints[i]);
    }
  }
}

// The corner arc of 5.9 degrees at (117, 32) that the copies at 2 and 4
// turn round once was drawn as a circle round the corner: now as the few
// points the arc has.
TEST_F(DrawnRoads, ACornerArcOfAFewDegreesIsDrawnSmall) {
  const auto runs = LoadProgram(
      "G0 G41 X87 Y41 R2\nG1 X117 Y32\nG3 X134 Y39 I5 J12\nG1 X134 Y80\nG1 X87 Y80\n"
      "G1 X87 Y41\n");
  ASSERT_EQ(runs.size(), 3u);
  const om::Pt corner{117, -32};
  for (std::size_t i = 1; i < runs.size(); ++i) {
    SCOPED_TRACE("copy " + std::to_string(i) + ": " + om::Describe(runs[i].points));
    const double d = 2.0 * static_cast<double>(i);
    int near = 0;
    for (const om::Pt& p : runs[i].points) {
      // No drawn point on the part's side of the corner.
      EXPECT_GE(om::Dist(p, corner), d - 0.75);
      if (om::Dist(p, corner) <= d + 0.75) ++near;
    }
    EXPECT_LE(near, 3);
  }
}

// DXF circles and arcs at fractional centres and radii, the arcs sweeping
// from a third of a degree to all but a third of a turn, through the DXF
// road: every drawn point lies on its arc (within the rounding), and every
// point of the arc near a drawn one (within the arc routine's chords).
TEST_F(DrawnRoads, DxfCirclesAndArcsAreDrawnWithTheirSweep) {
  std::mt19937 rng{20261213};
  auto tenths = [&](int low, int high) {
    return (low * 10 + static_cast<int>(rng() % ((high - low) * 10 + 1))) / 10.0;
  };
  enginetest::DxfText drawing;
  constexpr int kEach = 48;
  for (int k = 0; k < kEach; ++k) {
    const double x = 40 * (k % 8) + tenths(20, 30), y = 50 * (k / 8) + tenths(20, 30) + 0.05 * (k % 3);
    drawing.Circle(x, y, tenths(2, 18));
    const double sweeps[] = {tenths(0, 5) + 0.3, tenths(20, 180), 360 - tenths(0, 60) - 0.3};
    const double start = tenths(0, 359);
    drawing.Arc(x + 0.35, y + 10.45, tenths(2, 18), start, std::fmod(start + sweeps[k % 3], 360));
  }
  const auto runs = OpenDrawing(drawing);
  const auto contours = Contours();
  ASSERT_EQ(runs.size(), contours.size());
  int circles = 0, arcs = 0;
  std::ostringstream report;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const auto& c = contours[i];
    ASSERT_EQ(c.size(), 2u);
    ASSERT_EQ(c[1].MoveCode, 3);
    const om::Pt from{c[0].EndX, c[0].EndY}, to{c[1].EndX, c[1].EndY}, centre{c[1].CentreX, c[1].CentreY};
    const double r = om::Dist(to, centre);
    const bool whole = from.x == to.x && from.y == to.y;
    ++(whole ? circles : arcs);
    double off = 0, missed = 0;
    for (const om::Pt& p : runs[i].points) off = std::fmax(off, om::ArcDistance(p, from, to, centre, false));
    const double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
    double sweep = a0 - std::atan2(to.y - centre.y, to.x - centre.x);
    while (sweep <= 0) sweep += 2 * 3.141592653589793;
    for (int k = 0; k <= 360; ++k) {
      const double a = a0 - sweep * k / 360;
      missed = std::fmax(
          missed, om::PolylineDistance({centre.x + r * std::cos(a), centre.y + r * std::sin(a)}, runs[i].points));
    }
    if (off <= 0.75 && missed <= DrawnArcTolerance(r, whole ? 360 : sweep * 180 / 3.141592653589793)) continue;
    report << (whole ? "circle" : "arc") << " about (" << centre.x << ", " << centre.y << ") r " << r << " from ("
           << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << "): a point " << off
           << " off it, missed by " << missed << "; drawn " << om::Describe(runs[i].points) << "\n";
  }
  EXPECT_EQ(report.str(), "");
  EXPECT_EQ(circles, kEach);
  EXPECT_EQ(arcs, kEach);
}

}  // namespace
