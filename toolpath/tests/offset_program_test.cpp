// Compensated programs through the interpreter and the offset pass: copies
// appended behind the path, lettering from the corpus, and small programs
// measured against their contours and against Clipper.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "toolpath/offset_pass.h"
#include "toolpath/tests/offset_measure.h"
#include "toolpath/tests/offset_program_fixture.h"

using namespace fieldray;
using fieldray::toolpath::RadiusOffset;
using fieldray::toolpath::RadiusOffsetPass;

TEST_F(InterpreterTest, CompensatedContourGetsItsCopiesAppendedFromTheFirst) {
  Feed({"G71 X1000 Y500 Z18", "G0 X0 Y0 P5 R1", "G1 G41 X10 Y0", "G1 X10 Y10", "G1 X0 Y10", "G1 X0 Y0",
        "G81 X50 Y50"});
  ASSERT_EQ(Count(), 6);
  ASSERT_EQ(El(1).CompSide, 1);
  toolpath::RadiusOffset ro;
  toolpath::AppendOffsetPath(state, ro);
  ASSERT_EQ(Count(), 6 + 16);
  // Side 0 copy at +1 right after the programmed path, its start included.
  EXPECT_MOVE(El(7), 88, 0, -1);
  EXPECT_EQ(El(7).CompSide, 0);
  EXPECT_EQ(El(8).MoveCode, 1);
  EXPECT_NEAR(El(8).EndX, 10, 1e-4);
  EXPECT_EQ(El(9).MoveCode, 2);
  EXPECT_NEAR(El(9).EndX, 11, 1e-4);
  EXPECT_NEAR(El(14).EndX, -1, 1e-4);
  // Side 2 copy at +2.
  EXPECT_MOVE(El(15), 88, 0, -2);
  EXPECT_EQ(El(15).CompSide, 2);
}

TEST_F(InterpreterTest, ContourWithoutCycleFiveGetsNoCopy) {
  Feed({"G71 X1000 Y500 Z18", "G0 X0 Y0 R1", "G1 G41 X10 Y0", "G1 X10 Y10"});
  ASSERT_EQ(El(1).CycleCode, 6);
  toolpath::RadiusOffset ro;
  toolpath::AppendOffsetPath(state, ro);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(El(4).MoveCode, 0);
  EXPECT_EQ(El(4).EndX, 0);
}

TEST_F(ProgramTest, LetteringOffsetsWithoutSpikes) {
  const std::filesystem::path folder = testsupport::SharedTestData("gcode");
  if (folder.empty()) GTEST_SKIP() << testsupport::NoSharedTestData("gcode");
  const std::filesystem::path file = folder / "dxf2gcode-plasma" / "erin7.ngc";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not in the corpus";
  const std::string text = testsupport::ReadFile(file);
  Load(Write("ERIN7.NGC", text));
  const fieldray::PathArray programmed = state.PathElements;
  ASSERT_GT(programmed.size(), 100u);
  fieldray::toolpath::RadiusOffset ro;
  fieldray::toolpath::RadiusOffsetPass(ro, programmed);
  ASSERT_GT(ro.OutputCount, 100);

  // Distance from a point to the programmed path, its arcs taken as chords
  // and circles both (the nearer counts).
  auto distance = [&](double x, double y) {
    double best = 1e300;
    for (std::size_t i = 2; i < programmed.size(); ++i) {
      const PathElement& a = programmed[i - 1];
      const PathElement& e = programmed[i];
      if (e.MoveCode == 88) continue;
      const double vx = e.EndX - a.EndX, vy = e.EndY - a.EndY, len2 = vx * vx + vy * vy;
      double t = len2 == 0 ? 0 : ((x - a.EndX) * vx + (y - a.EndY) * vy) / len2;
      t = std::fmax(0, std::fmin(1, t));
      best = std::fmin(best, std::hypot(x - a.EndX - t * vx, y - a.EndY - t * vy));
      if (e.MoveCode == 2 || e.MoveCode == 3) {
        const double r = std::hypot(e.EndX - e.CentreX, e.EndY - e.CentreY);
        best = std::fmin(best, std::fabs(std::hypot(x - e.CentreX, y - e.CentreY) - r));
      }
    }
    return best;
  };
  int far = 0;
  double worst = 0;
  for (int i = 0; i <= ro.OutputCount; ++i) {
    const PathElement& e = ro.OffsetOutput[static_cast<std::size_t>(i)];
    const double reach = std::fabs(e.CompRadius) * 2;
    const double d = distance(e.EndX, e.EndY);
    worst = std::fmax(worst, d - reach);
    if (d > reach + 1) ++far;
  }
  EXPECT_EQ(far, 0) << "worst end " << worst << " beyond its offset";
}

// Small programs as an operator loads them (tool radius 10, so the side 0
// copy lies 10 from a G41 contour and the side 2 copy 20): no copy point lies
// farther from its contour than its offset and `reach`, the copies up to
// `crossFreeUpTo` cross no programmed element, and where given the first copy
// runs within `clipper` of Clipper's offset.
TEST_F(OffsetProgramTest, OffsetCopiesStayOnTheirSideOfThePart) {
  const struct {
    const char* name;
    const char* program;
    std::vector<double> offsets;  // |d| of each copy, in order
    double reach, crossFreeUpTo, clipper;
  } cases[] = {
      {"short step before an acute turn",
       "G0 X0 Y0\nG41\nG1 X60 Y0\nG1 X60.5 Y0.4\nG1 X30 Y20\nG1 X61 Y40\nG1 X0 Y40\nG1 X0 Y0\n", {10, 20}, 1, 10,
       0.5},
      {"star with acute tips",
       "G0 X100 Y150\nG41\nG1 X91.183 Y112.135\nG1 X52.447 Y115.451\nG1 X85.734 Y95.365\nG1 X70.611 Y59.549\n"
       "G1 X100 Y85\nG1 X129.389 Y59.549\nG1 X114.266 Y95.365\nG1 X147.553 Y115.451\nG1 X108.817 Y112.135\n"
       "G1 X100 Y150\n",
       {10, 20}, 1, 10, -1},
      {"step in an edge",
       "G0 X0 Y0\nG41\nG1 X100 Y0\nG1 X100 Y60\nG1 X55 Y60\nG1 X55 Y56\nG1 X45 Y56\nG1 X45 Y60\nG1 X0 Y60\n"
       "G1 X0 Y0\n",
       {10, 20}, 1, 20, -1},
      {"half circle turning back at a corner",
       "G0 X0 Y0\nG41\nG1 X50 Y0\nG1 X50 Y30\nG2 X20 Y30 I-15 J0\nG1 X0 Y30\nG1 X0 Y0\n", {10, 20}, 1, 10, -1},
      {"side switch",
       "G0 X0 Y0\nG41\nG1 X50 Y0\nG42\nG1 X100 Y0\nG1 X100 Y40\nG41\nG1 X50 Y40\nG1 X0 Y40\nG1 X0 Y0\n",
       {10, 20, 20}, 1, 20, -1},
      {"arc after arc", "G0 X0 Y0\nG41\nG2 X20 Y0 I10 J0\nG3 X40 Y0 I10 J0\nG2 X60 Y0 I10 J0\nG1 X80 Y0\n",
       {10, 20}, 1, 20, 0.5},
      {"near reversal", "G0 X0 Y0\nG41\nG1 X100 Y0\nG1 X0 Y2\n", {10, 20}, 0.2, 20, -1},
      {"reversal at the first joint", "G0 X0 Y0\nG41\nG1 X100 Y0\nG1 X0 Y0\n", {10, 20}, 0.2, 20, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RadiusOffset ro = Offset(c.program);
    const auto copies = offsetmeasure::CopyPoints(ro);
    ASSERT_EQ(copies.size(), c.offsets.size());
    const auto contour = offsetmeasure::ContourPoints(state.PathElements);
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const double d = c.offsets[i];
      SCOPED_TRACE("copy " + std::to_string(i) + " at " + std::to_string(d) + ": " +
                   offsetmeasure::DescribeCopy(ro, i));
      EXPECT_LE(offsetmeasure::Farthest(copies[i], contour), d + c.reach);
      if (d <= c.crossFreeUpTo) {
        EXPECT_EQ(offsetmeasure::Crossings(copies[i], contour), 0);
      }
#if defined(FIELDRAY_HAVE_CLIPPER)
      if (i == 0 && c.clipper > 0) {
        const auto reference = offsetmeasure::ClipperOffset(contour, d);
        ASSERT_EQ(reference.size(), 1u);
        // An open contour is compared along its own reach only.
        EXPECT_LE(offsetmeasure::Farthest(copies[i], reference[0]), c.clipper);
        if (contour.front().x == contour.back().x && contour.front().y == contour.back().y) {
          EXPECT_LE(offsetmeasure::Farthest(reference[0], copies[i]), c.clipper);
        }
      }
#endif
    }
  }
}

// Where the copy's side changes the previous copy ends at its own offset end
// and steps at the programmed point; a run on the copy's own side ends the
// copy and the next offset element starts another. Arcs end on their own
// offset circles. (The loader turns Y over: the path runs below the X axis.)
TEST_F(ProgramTest, SideSwitchStepsAndArcsEndOnTheirCircles) {
  struct Expected {
    int code;
    double x, y;
  };
  auto expectCopies = [&](const RadiusOffset& ro, const std::vector<Expected>& expected) {
    ASSERT_EQ(ro.OutputCount + 1, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const PathElement& e = ro.OffsetOutput[i];
      EXPECT_EQ(e.MoveCode, expected[i].code) << "element " << i;
      EXPECT_NEAR(e.EndX, expected[i].x, 1e-3) << "element " << i;
      EXPECT_NEAR(e.EndY, expected[i].y, 1e-3) << "element " << i;
    }
  };

  Load(Write("SWITCH.NC", "G0 X0 Y0\nG41\nG1 X50 Y0\nG42\nG1 X100 Y0\nG1 X100 Y40\nG41\nG1 X50 Y40\nG1 X0 Y40\n"
                          "G1 X0 Y0\n"));
  RoundAsTheLoaderDoes(state.PathElements);
  RadiusOffset sw;
  RadiusOffsetPass(sw, state.PathElements);
  ASSERT_NO_FATAL_FAILURE(expectCopies(sw, {
                                               // Side 0: 10 right of the G41 elements, 10 left of the G42 ones.
                                               {88, 10, -10},
                                               {1, 50, -10},
                                               {1, 50, 10},  // the step at (50, 0)
                                               {1, 100, 10},
                                               {3, 110, 0},
                                               {1, 110, -40},
                                               {1, 100, -30},  // the step at (100, -40)
                                               {1, 10, -30},
                                               {1, 10, -10},
                                               // Side 2: the G42 elements have no offset; each G41 run is a copy.
                                               {88, 0, -20},
                                               {1, 50, -20},
                                               {88, 100, -20},
                                               {1, 20, -20},
                                               {1, 20, 0},
                                           }));

  Load(Write("ARCS.NC", "G0 X0 Y0\nG41\nG2 X20 Y0 I10 J0\nG3 X40 Y0 I10 J0\nG2 X60 Y0 I10 J0\nG1 X80 Y0\n"));
  RoundAsTheLoaderDoes(state.PathElements);
  RadiusOffset arcs;
  RadiusOffsetPass(arcs, state.PathElements);
  // The contour start takes the first arc's side (G41 on a line of its
  // own), so both copies are drawn, at 10 and at 20. The middle arc's offset
  // radius is 10 - 10 or 10 - 20: it is dropped, and the outer arcs meet
  // where their circles of radius 20 (touching) or 30 cross.
  ASSERT_NO_FATAL_FAILURE(expectCopies(arcs, {{88, -10, 0},
                                              {2, 30, 0},
                                              {2, 67.3205, -10},
                                              {1, 80, -10},
                                              {88, -20, 0},
                                              {2, 30, -22.3607},
                                              {2, 72.3607, -20},
                                              {1, 80, -20}}));
  for (int i = 1; i <= arcs.OutputCount; ++i) {
    const PathElement& e = arcs.OffsetOutput[static_cast<std::size_t>(i)];
    if (e.MoveCode != 2 && e.MoveCode != 3) continue;
    const double radius = i < 4 ? 20 : 30;
    const PathElement& from = arcs.OffsetOutput[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(std::hypot(from.EndX - e.CentreX, from.EndY - e.CentreY), radius, 1e-3) << "element " << i;
    EXPECT_NEAR(std::hypot(e.EndX - e.CentreX, e.EndY - e.CentreY), radius, 1e-3) << "element " << i;
    EXPECT_NEAR(std::fabs(e.ArcDiameter), 2 * radius, 1e-3) << "element " << i;
  }
}

// Programs whose copies once strayed from the offset, as an operator loads
// them: no copy point lies farther than |d| + 1 mm from every element of
// its contour, and every arc of a copy starts and ends on its own circle;
// where given, a copy runs within `clipper` of Clipper's offset both ways
// and crosses no programmed element.
TEST_F(OffsetProgramTest, CopiesKeepToTheOffsetOfNarrowAndSharpFeatures) {
  const struct {
    const char* name;
    const char* program;
    std::vector<double> offsets;  // d of each copy, in order
    std::vector<double> clipper;  // per copy: the most it may lie from Clipper's offset, or -1 (narrow)
  } cases[] = {
      // A 100 mm slit closed at a 5.7 degree tip: the inner copy turns at
      // the tip, though the crossing of its sides lies beside the far edge
      // of the 300 mm plate. The outer copy loops inside the slit.
      {"slit tip in a 300 mm plate",
       "G0 X0 Y0\nG1 X0 Y45\nG1 X100 Y50\nG1 X0 Y55\nG1 X0 Y100\nG1 X300 Y100\nG1 X300 Y0\nG1 X0 Y0\n",
       {-10, 10}, {0.05, -1}},
      {"slit tip in a 400 mm plate",
       "G0 X0 Y0\nG1 X0 Y45\nG1 X100 Y50\nG1 X0 Y55\nG1 X0 Y100\nG1 X400 Y100\nG1 X400 Y0\nG1 X0 Y0\n",
       {-10, 10}, {0.05, -1}},
      // A 10 mm slot: the far copy at 6 has no true offset and loops inside
      // its band.
      {"slot", "G0 X0 Y0 R3\nG42\nG1 X-20 Y0\nG2 X-20 Y10 I0 J5\nG1 X0 Y10\nG3 X0 Y0 I0 J-5\n", {-3, -6},
       {0.05, -1}},
      // A crescent 4 mm thick, its start on side 1 as its first arc (G41 on
      // a line of its own): the inner arcs collapse, the outer ones keep to
      // their circles.
      {"crescent", "G0 X-12 Y0\nG41\nG2 X12 Y0 I12 J-9\nG3 X-12 Y0 I-12 J-5\n", {10, 20}, {-1, -1}},
      // A side switch where the path turns back: on side 0 the two offsets
      // meet at one point, at the switch and at the start, and no step of
      // no length is drawn there. (The line back to the start is not
      // queued where it alone has an offset: side 1 has no copy.)
      {"side switch turning back", "G0 X0 Y0\nG41\nG1 X100 Y0\nG42\nG1 X0 Y0\n", {10, 20}, {-1, -1}},
      // A lead-in turning a degree away from the copies at its hole: too
      // little for a corner arc, and the hole's copy still starts on its
      // circle.
      {"lead-in a degree off its hole's tangent", "G0 X245 Y-160 R4\nG42\nG1 X244 Y-164\nG2 X244 Y-164 I-54 J12\n",
       {-4, -8}, {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RadiusOffset ro = Offset(c.program);
    const auto copies = offsetmeasure::CopyPoints(ro);
    ASSERT_EQ(copies.size(), c.offsets.size());
    const auto contour = offsetmeasure::ContourElements(state.PathElements);
    const auto points = offsetmeasure::ContourPoints(state.PathElements);
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const double d = c.offsets[i];
      SCOPED_TRACE("copy " + std::to_string(i) + " at " + std::to_string(d) + ": " +
                   offsetmeasure::DescribeCopy(ro, i));
      const offsetmeasure::Stray s = offsetmeasure::MeasureCopy(ro, i, contour, d, 1.5 * std::fabs(d));
      EXPECT_LE(s.beyond, 1) << "at " << offsetmeasure::Describe({s.where});
      EXPECT_LE(s.offCircle, 1e-3);
      for (int k = 1; k <= ro.OutputCount; ++k) {
        const PathElement& e = ro.OffsetOutput[static_cast<std::size_t>(k)];
        const PathElement& before = ro.OffsetOutput[static_cast<std::size_t>(k - 1)];
        if (e.MoveCode == 1) {
          EXPECT_GT(std::hypot(e.EndX - before.EndX, e.EndY - before.EndY), 1e-6) << "line " << k;
        }
      }
#if defined(FIELDRAY_HAVE_CLIPPER)
      if (c.clipper[i] < 0) continue;
      const auto reference = offsetmeasure::ClipperOffset(points, d);
      ASSERT_EQ(reference.size(), 1u);
      EXPECT_LE(offsetmeasure::Farthest(copies[i], reference[0]), c.clipper[i]);
      EXPECT_LE(offsetmeasure::Farthest(reference[0], copies[i]), c.clipper[i]);
      EXPECT_EQ(offsetmeasure::Crossings(copies[i], points), 0);
#endif
    }
  }
}
