// G-code words as other programs write them, picked one after the other from
// a fresh start (template root, output on, field S): the elements each program
// gives and what the message line says of how this dialect read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "dxf_road.h"
#include "test_support.h"

namespace fieldray {
namespace {

namespace fs = std::filesystem;
using roadtest::DxfRoad;
using roadtest::Program;

std::string Whole(double v) { return std::to_string(std::lround(v)); }

// The first `count` elements, each as "code x,y side radius", an arc with its
// centre after "c", side "-", "L" (G41) or "R" (G42); "|" between elements.
std::string Elements(const ProgramState& state, std::size_t count) {
  std::string out;
  const auto& path = state.PathElements;
  for (std::size_t i = 1; i <= count && i < path.size(); ++i) {
    const PathElement& e = path[i];
    if (!out.empty()) out += "|";
    out += std::to_string(e.MoveCode) + " " + Whole(e.EndX) + "," + Whole(e.EndY);
    if (e.MoveCode == 2 || e.MoveCode == 3) out += " c" + Whole(e.CentreX) + "," + Whole(e.CentreY);
    out += std::string(" ") + "-LR"[e.CompSide % 3] + Whole(e.CompRadius);
  }
  return out;
}

// The offset copies the pass appended after the program's `count` elements.
int Copies(const ProgramState& state, std::size_t count) {
  int copies = 0;
  for (std::size_t i = count + 1; i < state.PathElements.size(); ++i) copies += state.PathElements[i].MoveCode == 88;
  return copies;
}

TEST_F(DxfRoad, GcodeWordsReadAsThisDialectReadsThemAndSaySo) {
  const std::string jobs = "C:\\Fieldray\\Jobs\\";
  const struct {
    const char* name;
    const char* text;
    const char* elements;  // the program's own
    int copies;            // offset copies drawn beside it (none on a sheet)
    const char* notes;  // the message line after the program's path
  } cases[] = {
      // A fresh start: the template's first line sets nothing and says nothing.
      {"FRESH.NC", "G90 G71\nG0 X0 Y0 R2\nG1 X50 Y0\n", "88 0,0 -2|1 50,0 -2", 2, ""},
      // No letter is an exponent: D and d are words of their own.
      {"D1.NC", "G0 X0 Y0\nG41 D1\nG1 X50 Y0\nG1 X50 Y30\nG1 X0 Y30\nG1 X0 Y0\n",
       "88 0,0 L10|1 50,0 L10|1 50,-30 L10|1 0,-30 L10|1 0,0 L10", 2,
       "; 1 problem(s): line 2: D1 is not read; the radius comes from T, R or the tool table"},
      {"D2.NC", "G0 X0 Y0 R3\nG42 D2\nG1 X40 Y0\nG1 X40 Y20\n", "88 0,0 R3|1 40,0 R3|1 40,-20 R3", 2,
       "; 1 problem(s): line 2: D2 is not read; the radius comes from T, R or the tool table"},
      {"LOWD.NC", "G0 X0 Y0 R3\nG41 d1\nG1 X40 Y0\n", "88 0,0 L3|1 40,0 L3", 2,
       "; 1 problem(s): line 2: lower-case words are not read"},
      {"YD.NC", "G0 X0 Y0 R3\nG1 X50 Y30 D1\n", "88 0,0 -3|1 50,-30 -3", 2,
       "; 1 problem(s): line 2: D1 is not read; the radius comes from T, R or the tool table"},
      {"XD.NC", "G0 X0 Y0 R3\nG1 X5D2 Y5\n", "88 0,0 -3|1 5,-5 -3", 2,
       "; 1 problem(s): line 2: D2 is not read; the radius comes from T, R or the tool table"},
      {"XE.NC", "G0 X0 Y0 R3\nG1 X5e1 Y8\n", "88 0,0 -3|1 5,-8 -3", 2,
       "; 1 problem(s): line 2: lower-case words are not read"},
      // A note quoting the line shows D and E as written.
      {"QUOTE.NC", "G0 X0 Y0 R3\nG1 X10 Y0\nG1 X[D+1] Y5\n", "88 0,0 -3|1 10,0 -3|1 0,-5 -3", 2,
       "; 1 problem(s): line 3: X[D+1] is not read"},
      {"QUOTEE.NC", "G0 X0 Y0 R3\nG1 X[E+1] Y5\n", "88 0,0 -3|1 0,-5 -3", 2,
       "; 1 problem(s): line 2: X[E+1] is not read"},
      // The parameter line sets D, and an expression reads it.
      {"PARAM.NC", "!A99 D4\nG0 X0 Y0 R3\nG1 X=D*2 Y0\n", "88 0,0 -3|1 8,0 -3", 2, ""},
      // An R word on a move is its corner's or arc's radius only.
      {"CORNER.NC", "G0 G41 X10 Y0 R3\nG1 X40 Y0\nG3 X50 Y10 R10\nG1 X50 Y40 R5\nG1 X10 Y40\n",
       "88 10,0 L3|1 40,0 L3|3 50,-10 c40,-10 L3|1 50,-35 L3|3 45,-40 c45,-35 L3|1 10,-40 L3", 2, ""},
      {"HOLER.NC", "G0 G42 X20 Y0 R3\nG2 X-20 Y0 R20\nG2 X20 Y0 R20\n", "88 20,0 R3|2 -20,0 c0,0 R3|2 20,0 c0,0 R3", 2,
       ""},
      // G42 on a line of its own before an arc: the start takes the arc's side.
      {"HOLE.NC", "G0 X20 Y0 R3\nG42\nG2 X20 Y0 I-20 J0\n", "88 20,0 R3|2 20,0 c0,0 R3", 2, ""},
      {"HOLE42.NC", "G0 G42 X20 Y0 R3\nG2 X20 Y0 I-20 J0\n", "88 20,0 R3|2 20,0 c0,0 R3", 2, ""},
      // G0 anywhere makes a contour start; G01 says so, a comment is no G0.
      {"G01.NC", "G00 X0 Y0\nG01 X50 Y0\nG01 X50 Y30\nG01 X0 Y30\nG01 X0 Y0\n", "", 0,
       "; no motion read; 1 problem(s): line 2: G01 is read as a contour start (G0); straight lines and arcs are "
       "written G1, G2, G3"},
      // The line after the dwell is a contour start of its own, with the radius
      // of a start without R or T.
      {"DWELL.NC", "G0 X0 Y0 R2\nG1 X50 Y0\nG04 P1\nX50 Y30\nG1 X0 Y30\n",
       "88 0,0 -2|1 50,0 -2|88 50,-30 -10|1 0,-30 -10", 4,
       "; 1 problem(s): line 3: G04 is read as a contour start (G0); straight lines and arcs are written G1, G2, G3"},
      {"REMARK.NC", "G0 X0 Y0 R2\nG1 X50 Y0 (NOT A G0 MOVE)\nG1 X50 Y30\n", "88 0,0 -2|1 50,0 -2|1 50,-30 -2", 2, ""},
      // One motion word a line; modal words anywhere.
      {"G90G1.NC", "G0 X0 Y0 R2\nG1 X100 Y10\nG90 G1 X110 Y10\n", "88 0,0 -2|1 100,-10 -2", 2,
       "; 1 problem(s): line 3: G1 is not read; a line's motion comes from its first G word"},
      {"G1G41.NC", "G0 X0 Y0 R2\nG1 G41 X5 Y0\nG1 X5 Y5\n", "88 0,0 L2|1 5,0 L2|1 5,-5 L2", 2, ""},
      // Tools: by group from the contour start's line only.
      {"T0103.NC", "G0 G41 X0 Y0 T0103\nG1 X40 Y0\n", "88 0,0 L4|1 40,0 L4", 2, ""},
      {"T04.NC", "G0 G41 X0 Y0 T04\nG1 X40 Y0\n", "88 0,0 L10|1 40,0 L10", 2,
       "; 1 problem(s): line 1: no tool group 04 in the tool table; radius 10"},
      {"M6.NC", "T0103 M6\nG0 G41 X0 Y0\nG1 X40 Y0\n", "88 0,0 L10|1 40,0 L10", 2,
       "; 1 problem(s): line 1: T0103 is not read: the tool comes from the contour start's line"},
      // Units and sheet stay from one program to the next: the later ones say so.
      {"INCH.NC", "G70 X5 Y3 Z0.1\nG0 X0 Y0 R1\nG1 X2 Y0\n", "88 0,0 -25|1 51,0 -25", 0, ""},
      {"AFTER.NC", "G90 G71\nG0 X0 Y0 R1\nG1 X2 Y1\n", "88 0,0 -25|1 51,25 -25", 0,
       "; 2 problem(s): units and sheet of INCH.NC (G70, line 1)"},
      {"METRIC.NC", "G0 X0 Y0 R1\nG1 X2 Y1\n", "88 0,0 -25|1 51,25 -25", 0,
       "; 1 problem(s): units and sheet of INCH.NC (G70, line 1)"},
      {"SHEET.NC", "G71 X300 Y200 Z5\nG0 X0 Y0 R2\nG1 X40 Y20\n", "88 0,0 -2|1 40,20 -2", 0, ""},
      {"RECT.NC", "G0 X0 Y0 R2\nG1 X40 Y0\nG1 X40 Y20\n", "88 0,0 -2|1 40,0 -2|1 40,20 -2", 0,
       "; 1 problem(s): units and sheet of SHEET.NC (G71, line 1)"},
  };
  Program p;
  p.forms.Main.OnOff.SetValue(1);
  const fs::path folder = testsupport::Root() / "C" / "Fieldray" / "Jobs";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(folder / c.name, c.text);
    ASSERT_TRUE(p.Pick(c.name));
    const std::string elements = c.elements;
    const std::size_t count = elements.empty() ? 0 : 1 + std::count(elements.begin(), elements.end(), '|');
    EXPECT_EQ(Elements(p.state, count), elements);
    EXPECT_EQ(Copies(p.state, count), c.copies);
    EXPECT_EQ(p.forms.Main.Msg.Caption(), jobs + c.name + c.notes);
    fs::remove(folder / c.name);
  }
}

}  // namespace
}  // namespace fieldray
