// What Msg names of a pick that could not be taken as written (template root,
// output on, field S): kinds of entity not read, the inch rule, G-code words
// of other dialects, a part larger than its field, a file too large; and what
// the label paints of a line wider than itself.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "dxf/reader/tests/drawing_text.h"
#include "dxf_road.h"
#include "engine/pick_message.h"
#include "engine/point_list.h"
#include "test_support.h"
#include "winplat/controls/geometry.h"

namespace fieldray {
namespace {

namespace fs = std::filesystem;
using roadtest::DxfRoad;
using roadtest::Program;
namespace wc = winplat::controls;

using readertest::Drawing;
using readertest::Pairs;

std::string Line(double x1, double y1, double x2, double y2) {
  return readertest::LineEntity("0", std::to_string(x1), std::to_string(y1), std::to_string(x2), std::to_string(y2));
}
std::string Circle(double x, double y, double r) {
  return Pairs({"0", "CIRCLE", "8", "0", "10", std::to_string(x), "20", std::to_string(y), "40", std::to_string(r)});
}
// A closed LWPOLYLINE square of side `side` from (x, y).
std::string LwSquare(double x, double y, double side) {
  std::string out = Pairs({"0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1"});
  const double xs[] = {x, x + side, x + side, x}, ys[] = {y, y, y + side, y + side};
  for (int i = 0; i < 4; ++i) out += Pairs({"10", std::to_string(xs[i]), "20", std::to_string(ys[i])});
  return out;
}
std::string Rectangle(double x1, double y1, double x2, double y2) {
  return Line(x1, y1, x2, y1) + Line(x2, y1, x2, y2) + Line(x2, y2, x1, y2) + Line(x1, y2, x1, y1);
}
const fs::path& Jobs() {
  static const fs::path jobs = testsupport::Root() / "C" / "Fieldray" / "Jobs";
  return jobs;
}

// Msg's whole text after the operator picks `name` in the job list.
std::string PickedMsg(Program& p, const std::string& name) {
  EXPECT_TRUE(p.Pick(name)) << name;
  EXPECT_EQ(p.state.EngineBusy, 0);
  return p.forms.Main.Msg.Caption();
}

TEST_F(DxfRoad, APickNamesWhatItCouldNotTakeAsWritten) {
  const std::string block =
      readertest::Block("PARTS", "0", "0",
                        Pairs({"0", "SPLINE", "8", "0", "71", "3", "10", "0", "20", "0"}) +
                            Pairs({"0", "HATCH", "8", "0", "2", "S"}) + LwSquare(0, 0, 5) + Line(0, 0, 10, 10));
  const std::string insert = Pairs({"0", "INSERT", "8", "0", "2", "PARTS", "10", "300", "20", "100"});
  std::string big = Drawing("", Rectangle(10, 10, 200, 200));
  big.insert(0, "999\n" + std::string(150000 - big.size() - 5, 'x') + "\n");
  const struct {
    const char* name;
    std::string text;
    const char* msg;
  } cases[] = {
      // Three squares the reader passes over beside a circle read as inches.
      {"LWPOLY.DXF", Drawing("", LwSquare(20, 20, 10) + LwSquare(40, 20, 10) + LwSquare(60, 20, 10) + Circle(10, 10, 5)),
       "C:\\Fieldray\\Jobs\\LWPOLY.DXF; 3 entities of kinds not read: LWPOLYLINE 3; read as inches (under 150 x "
       "100): x 25.4"},
      // Kinds inside a block count once, however often it is inserted.
      {"BLOCKS.DXF", Drawing(block, insert + insert + Rectangle(10, 10, 250, 150)),
       "C:\\Fieldray\\Jobs\\BLOCKS.DXF; 3 entities of kinds not read: SPLINE 1, HATCH 1, LWPOLYLINE 1"},
      {"G20.NC", "G20\nG0 X10 Y10\nG1 X100 Y10\nG20\n",
       "C:\\Fieldray\\Jobs\\G20.NC; 1 problem(s): line 1: G20 (inches) is not read; inches here come "
       "with the sheet block G70"},
      {"NAMED.NC", "#<WIDTH> = 80\nG1 X#<WIDTH> Y0\nG1 X[40+40] Y50\n",
       "C:\\Fieldray\\Jobs\\NAMED.NC; 3 problem(s): line 1: #<WIDTH> is not read"},
      // 51 x 20 is read as inches: 1295 x 508 mm, far past field S's 1200 mm.
      {"LOGO.DXF", Drawing("", Rectangle(50, 50, 101, 70)),
       "C:\\Fieldray\\Jobs\\LOGO.DXF; read as inches (under 150 x 100): x 25.4; 1295 x 508 mm is larger than field "
       "S (1240 x 1200 mm): 622 point(s) off it"},
      // Field S reaches 600 mm up from the middle: the plate's upper part is held at its edge.
      {"TALL.DXF", Drawing("", Rectangle(10, 10, 410, 1410)),
       "C:\\Fieldray\\Jobs\\TALL.DXF; 400 x 1400 mm is larger than field S (1240 x 1200 mm): 347 point(s) off it"},
      {"BIG.DXF", big, "File Too Large: C:\\Fieldray\\Jobs\\BIG.DXF is 150000 bytes, the limit is 99999"},
  };
  Program p;
  p.forms.Main.OnOff.SetValue(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(Jobs() / c.name, c.text);
    EXPECT_EQ(PickedMsg(p, c.name), c.msg);
    fs::remove(Jobs() / c.name);
  }
  // On field A, seen mirrored, a part within the field is within it all the
  // same; one past its far side is named.
  p.forms.Main.OptFld(2).SetValue(true);
  const struct {
    const char* name;
    std::string text;
    const char* msg;
  } mirrored[] = {
      {"INSIDE.DXF", Drawing("", Rectangle(10, 10, 200, 200)), "C:\\Fieldray\\Jobs\\INSIDE.DXF"},
      {"INSIDE.NC", "G0 X10 Y10\nG1 X200 Y10\nG1 X200 Y200\n", "C:\\Fieldray\\Jobs\\INSIDE.NC"},
      {"WIDE.NC", "G0 X10 Y10\nG1 X1500 Y10\n",
       "C:\\Fieldray\\Jobs\\WIDE.NC; 1490 x 20 mm is larger than field A (1240 x 1200 mm): 9 point(s) off it"},
  };
  for (const auto& c : mirrored) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(Jobs() / c.name, c.text);
    EXPECT_EQ(PickedMsg(p, c.name), c.msg);
    fs::remove(Jobs() / c.name);
  }
}

std::string Ellipse(double x, double y, double major) {
  return Pairs({"0", "ELLIPSE", "8", "0", "10", std::to_string(x), "20", std::to_string(y), "11", std::to_string(major),
                "21", "0", "40", "0.5", "41", "0", "42", "6.283185"});
}
// An R12 polyline through (x, y) with its bulge.
std::string Polyline(std::initializer_list<std::array<double, 3>> vertices) {
  std::string out = Pairs({"0", "POLYLINE", "8", "0", "66", "1", "10", "0", "20", "0", "70", "0"});
  for (const auto& v : vertices)
    out += Pairs({"0", "VERTEX", "8", "0", "10", std::to_string(v[0]), "20", std::to_string(v[1]), "42",
                  std::to_string(v[2])});
  return out + Pairs({"0", "SEQEND", "8", "0"});
}

// The template's offsets replaced: S, T, Sf, Tf moved by `xpos`, the mirrored fields by its negation.
void SetOffsets(int xpos) {
  const fs::path ini = testsupport::Root() / "C" / "Fieldray" / "Fldry.INI";
  std::string text = testsupport::ReadFile(ini);
  text = std::regex_replace(text, std::regex("XPOS(S|T|Sf|Tf)=[-0-9.]+"), "XPOS$1=" + std::to_string(xpos));
  text = std::regex_replace(text, std::regex("XPOS(A|R|Af|Rf)=[-0-9.]+"), "XPOS$1=" + std::to_string(-xpos));
  testsupport::WriteFile(ini, text);
}

// Pixels of the main window not of its own colour in the gap between Msg's
// box and the tab control beside it, along Msg's rows.
int PaintedBesideMsg(Program& p) {
  auto& main = p.forms.Main;
  main.Paint();
  const winplat::Picture picture = winplat::CaptureWindow(main.hWnd());
  const wc::Box msg = wc::PlaceOnForm(main.Msg), tab = wc::PlaceOnForm(main.SSTab1);
  int painted = 0;
  for (int y = msg.y; y < msg.Bottom() && y < picture.height; ++y)
    for (int x = msg.Right(); x < tab.x && x < picture.width; ++x) painted += picture.At(x, y) != main.BackColor();
  return painted;
}

// Picks of drawings and programs on fields S and A: Msg names what the laser
// does not show and why; the label paints, within its own box, every cause.
TEST_F(DxfRoad, TheLabelPaintsEveryCauseOfAPicksNotes) {
  std::string ruler = Line(10, 100, 1100, 100);
  for (int x = 100; x <= 1100; x += 100) ruler += Line(x, 100, x, 120);
  std::string crowd;
  for (int i = 0; i < 400; ++i) crowd += Circle(60 + (i % 20) * 50, 60 + (i / 20) * 25, 10);
  const std::string forty = "PLATE_FOR_THE_BIG_FRAME_WITH_TWO_NOTES.DXF";
  std::string big = Drawing("", Rectangle(10, 10, 200, 200));
  big.insert(0, "999\n" + std::string(150000 - big.size() - 5, 'x') + "\n");
  const struct {
    int xpos;  // the offset of S (A: its negation)
    std::int16_t field;
    std::string name;
    std::string text;
    std::string msg;  // after the path when it starts "; " or is empty
    std::vector<std::string> causes;  // what the label paints of it
  } cases[] = {
      {0, 1, "RULER.DXF", Drawing("", ruler), "", {"RULER.DXF"}},
      {0, 2, "RULER.DXF", Drawing("", ruler), "", {"RULER.DXF"}},
      // The offset of 100 puts the upper half of the window past the scanners.
      {100, 1, "RULER.DXF", Drawing("", ruler), "; 1090 x 20 mm is larger than field S (620 x 1200 mm): 88 point(s) off it",
       {"1090 x 20 mm is larger than field S"}},
      {100, 2, "RULER.DXF", Drawing("", ruler), "; 1090 x 20 mm is larger than field A (620 x 1200 mm): 88 point(s) off it",
       {"1090 x 20 mm is larger than field A"}},
      {0, 1, "FAR.DXF", Drawing("", Rectangle(1300, 100, 1500, 300)),
       "; x 1300..1500 mm lies outside field S (x -40..1200 mm): 156 point(s) off it",
       {"x 1300..1500 mm lies outside field S"}},
      {0, 2, "BEFORE.DXF", Drawing("", Rectangle(-100, 100, 0, 200)),
       "; x -100..0 mm lies outside field A (x -40..1200 mm): 47 point(s) off it", {"x -100..0 mm lies outside field A"}},
      {0, 1, "LWPOLY.DXF", Drawing("", LwSquare(20, 20, 10) + LwSquare(40, 20, 10) + LwSquare(60, 20, 10) + Circle(10, 10, 5)),
       "; 3 entities of kinds not read: LWPOLYLINE 3; read as inches (under 150 x 100): x 25.4",
       {"LWPOLYLINE 3", "x 25.4"}},
      {0, 1, "BULGE.DXF", Drawing("", Polyline({{100000, 100, 1}, {100400, 100, 0}})),
       "; x 100000..100400 mm lies outside field S (x -40..1200 mm): 87 point(s) off it; 28 point(s) beyond the "
       "projection range held at its edge.",
       {"x 100000..100400 mm lies outside field S"}},
      {0, 1, "ELLIPSES.DXF", Drawing("", Ellipse(100, 100, 50) + Ellipse(300, 100, 50) + Ellipse(500, 100, 50)),
       "Contains No Displayable Entities: it holds ELLIPSE 3", {"ELLIPSE 3"}},
      {0, 2, "AMONG.DXF", Drawing("", Circle(100, 100, 50) + Ellipse(300, 100, 50) + Circle(500, 100, 50) +
                                          Ellipse(700, 100, 50)),
       "; 2 entities not projected: ELLIPSE 2", {"ELLIPSE 2"}},
      {0, 1, forty, Drawing("", readertest::LineEntity("0", "1O0", "10", "200", "100") + LwSquare(20, 20, 300)),
       "; 1 value(s) are not numbers; line 10: group 10 value '1O0' is not a number, read as 1; 1 entity of a kind "
       "not read: LWPOLYLINE 1",
       {"'1O0' is not a number", "LWPOLYLINE 1"}},
      {0, 1, "CROWD.DXF", Drawing("", crowd),
       "; Frames 1 (11675 points), 2 (11675), 4 (11675), 5 (11675), 14 (7916) not written: the board holds 6000 "
       "points a frame",
       {"the board holds 6000 points a frame"}},
      {0, 2, "polylines-big-of-the-frame.dxf", big,
       "File Too Large: C:\\Fieldray\\Jobs\\polylines-big-of-the-frame.dxf is 150000 bytes, the limit is 99999",
       {"File Too Large: polylines-big-of-the-frame.dxf is 150000 bytes"}},
      {0, 1, "WIDE.NC", "G0 X10 Y10\nG1 X1500 Y10\n",
       "; 1490 x 20 mm is larger than field S (1240 x 1200 mm): 9 point(s) off it", {"1490 x 20 mm is larger than field S"}},
      {100, 2, "WIDE.NC", "G0 X10 Y10\nG1 X1500 Y10\n",
       "; 1490 x 20 mm is larger than field A (620 x 1200 mm): 9 point(s) off it", {"1490 x 20 mm is larger than field A"}},
  };
  int xpos = -1;
  std::unique_ptr<Program> p;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " on field " << c.field << ", XPOSS " << c.xpos);
    if (c.xpos != xpos) {
      p.reset();
      enginetest::ResetBoardMachine();
      SetOffsets(c.xpos);
      xpos = c.xpos;
      p = std::make_unique<Program>();
      p->forms.Main.OnOff.SetValue(1);
    }
    p->forms.Main.OptFld(c.field).SetValue(true);
    testsupport::WriteFile(Jobs() / c.name, c.text);
    const std::string msg = PickedMsg(*p, c.name);
    const bool afterPath = c.msg.empty() || c.msg.rfind("; ", 0) == 0;
    EXPECT_EQ(msg, (afterPath ? "C:\\Fieldray\\Jobs\\" + c.name : std::string()) + c.msg);
    wc::Label& label = p->forms.Main.Msg;
    const std::string painted = label.ShownText();
    for (const std::string& cause : c.causes) EXPECT_NE(painted.find(cause), std::string::npos) << painted;
    EXPECT_LE(wc::TextWidthPx(painted, label.FontSize()), wc::PlaceOnForm(label).w) << painted;
    EXPECT_EQ(PaintedBesideMsg(*p), 0) << painted;
    // A refusal shown and put right gives the line back as it was painted.
    engine::ShowRefusal(p->e, "Scan rate refused");
    EXPECT_EQ(label.ShownText(), "Scan rate refused");
    engine::ClearMsgIf(p->e, "Scan rate refused");
    EXPECT_EQ(label.Caption(), msg);
    EXPECT_EQ(label.ShownText(), painted);
    fs::remove(Jobs() / c.name);
  }
}

// A name of 40 characters with a bad value: Msg keeps the whole line, the
// label paints the file's name without its folder and the note cut to its
// line, value and what is wrong with it.
TEST_F(DxfRoad, TheLabelShowsTheNotesOfALongJobName) {
  const std::string name = "PLATE_FOR_THE_BIG_FRAME_WITH_BAD_NUM.DXF";
  ASSERT_EQ(name.size(), 40u);
  const std::string text = Pairs({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "1O0", "20", "10",
                                  "11", "200", "21", "100", "0", "ENDSEC", "0", "EOF"});
  testsupport::WriteFile(Jobs() / name, text);
  Program p;
  p.forms.Main.OnOff.SetValue(1);
  const std::string whole = "C:\\Fieldray\\Jobs\\" + name +
                            "; 1 value(s) are not numbers; line 10: group 10 value '1O0' is not a number, read as 1";
  EXPECT_EQ(PickedMsg(p, name), whole);
  wc::Label& msg = p.forms.Main.Msg;
  const std::string painted = msg.ShownText();
  EXPECT_EQ(painted, name + "; line 10: '1O0' is not a number");
  EXPECT_LE(wc::TextWidthPx(painted, msg.FontSize()), wc::PlaceOnForm(msg).w);
  // A text from elsewhere is painted whole again.
  msg.SetCaption("Ready");
  EXPECT_EQ(msg.ShownText(), "Ready");
  fs::remove(Jobs() / name);
}

// A misread word long enough to fill the line gives way to a full disk: its
// note is cut, keeping its line, and the frames' failure is said whole.
TEST_F(DxfRoad, ALongMisreadWordGivesWayToAFullDisk) {
  const std::string word = "X1" + std::string(400, 'q');
  testsupport::WriteFile(Jobs() / "LONGWORD.NC", "G0 X0 Y0\nG1 X50 Y0\nG1 " + word + " Y50\n");
  Program p;
  p.forms.Main.OnOff.SetValue(1);
  const std::string msg = p.PickOnAFullDisk("LONGWORD.NC");
  const std::string note = "C:\\Fieldray\\Jobs\\LONGWORD.NC; 1 problem(s): line 3: X1qqq";
  const std::string failure = "; Frame 1 not written (152 points): Disk is full. File will not be saved.; "
                              "Caption font C:\\Fieldray\\stick.vxf could not be loaded";
  EXPECT_EQ(msg.rfind(note, 0), 0u) << msg;
  ASSERT_GE(msg.size(), failure.size());
  EXPECT_EQ(msg.substr(msg.size() - failure.size() - 3), "..." + failure) << msg;
  EXPECT_LE(msg.size(), engine::MaxPickLine);
  fs::remove(Jobs() / "LONGWORD.NC");
}

// Drawings and programs nobody here wrote, each picked end to end.
TEST_F(DxfRoad, SharedDrawingsAndProgramsNameWhatTheyLeaveOut) {
  const fs::path dxf = testsupport::SharedDxfCorpus();
  const fs::path gcode = testsupport::SharedTestData("gcode");
  if (dxf.empty() || gcode.empty()) GTEST_SKIP() << testsupport::NoSharedTestData(dxf.empty() ? "dxf" : "gcode");
  const struct {
    fs::path file;
    const char* msg;
  } cases[] = {
      {dxf / "mozman-ezdxf" / "forms.dxf",
       "C:\\Fieldray\\Jobs\\forms.dxf; 33 entities of kinds not read: LWPOLYLINE 33; 2 entities not projected: "
       "ELLIPSE 2"},
      {gcode / "linuxcnc" / "comp-g1.ngc",
       "C:\\Fieldray\\Jobs\\comp-g1.ngc; 3 problem(s): line 7: G20 (inches) is not read; inches "
       "here come with the sheet block G70"},
      {gcode / "linuxcnc" / "metric_wrench.ngc",
       "C:\\Fieldray\\Jobs\\metric_wrench.ngc; 24 problem(s): line 3: #<x_offset> is not "
       "read; x -54..52 mm lies outside field S (x -40..1200 mm): 4 point(s) off it"},
      // A logo of 51 x 20 read as inches: more points than the board holds.
      {dxf / "joco-nz-dxf2gcode-plasma" / "1997_simplified_doppelte_linien.dxf",
       "C:\\Fieldray\\Jobs\\1997_simplified_doppelte_linien.dxf; read as inches (under 150 x 100): x 25.4; Frames "
       "1 (19163 points), 2 (19163), 4 (19163), 5 (19163), 14 (10146) not written: the board holds 6000 points a "
       "frame; 1297 x 508 mm is larger than field S (1200 x 1200 mm): 506 point(s) off it"},
      {dxf / "joco-nz-dxf2gcode-plasma" / "132_2000.dxf",
       "C:\\Fieldray\\Jobs\\132_2000.dxf; 404 x 1400 mm is larger than field S (1240 x 1200 mm): 193 point(s) off it"},
      {dxf / "ixmilia-dxf" / "t.r2000.dxf",
       "File Too Large: C:\\Fieldray\\Jobs\\t.r2000.dxf is 139102 bytes, the limit is 99999"},
  };
  Program p;
  p.forms.Main.OnOff.SetValue(1);
  for (const auto& c : cases) {
    const std::string name = c.file.filename().string();
    SCOPED_TRACE(name);
    if (!fs::is_regular_file(c.file)) {
      ADD_FAILURE() << "the shared test data lacks " << c.file;
      continue;
    }
    fs::copy_file(c.file, Jobs() / name, fs::copy_options::overwrite_existing);
    EXPECT_EQ(PickedMsg(p, name), c.msg);
    fs::remove(Jobs() / name);
  }
}

}  // namespace
}  // namespace fieldray
