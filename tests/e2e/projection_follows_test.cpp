// What the laser shows follows what the operator did, run as the operator
// works the program: a job picked after a drawing shown centred projects as it
// does picked alone (from the list, the clipboard, Browse, after a caption
// pick), a marker line deleted leaves the laser, and a height preset chosen in
// its dialog is the one projected. Pictures of the projection are compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "console/main_form.h"
#include "picture_pixels.h"
#include "program_runner.h"
#include "test_support.h"
#include "winplat/controls/geometry.h"
#include "winplat/hw/projection.h"

namespace {

namespace fs = std::filesystem;

// Four lines round (-200, -150)..(200, 150): a drawing across both axes,
// shown centred on the origin with the field options disabled.
constexpr const char* kCentredDxf =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n-200\n20\n-150\n11\n200\n21\n-150\n"
    "0\nLINE\n8\n0\n10\n200\n20\n-150\n11\n200\n21\n150\n"
    "0\nLINE\n8\n0\n10\n200\n20\n150\n11\n-200\n21\n150\n"
    "0\nLINE\n8\n0\n10\n-200\n20\n150\n11\n-200\n21\n-150\n"
    "0\nENDSEC\n0\nEOF\n";

// The main window as the program lays it out, for the places of its controls.
fieldray::console::MainForm& PreviewForm() {
  static fieldray::console::MainForm form;
  return form;
}

// The operator line that saves the projection as `name`.png in C:\TEMP\f.
std::string Shot(const std::string& name) { return "projection \"C:\\TEMP\\f\\" + name + ".png\"\n"; }

class ProjectionFollows : public ::testing::Test {
 protected:
  // Runs `commands` on a fresh root (with CENTRED.DXF among the jobs, and the
  // shared corpus's erin7.ngc when there is one); every line must run.
  void Run(const std::string& name, const std::string& commands) {
    root_ = testsupport::NewMachineRoot(name);
    const fs::path jobs = root_ / "C" / "Fieldray" / "Jobs";
    testsupport::WriteFile(jobs / "CENTRED.DXF", kCentredDxf);
    if (!Erin().empty()) fs::copy_file(Erin(), jobs / "erin7.ngc");
    fs::create_directories(root_ / "C" / "TEMP" / "f");
    run_ = testsupport::RunFieldrayScript(root_, commands);
    // A failed line is named; the pictures are still compared.
    ASSERT_GE(run_.status, 0) << run_.log;
    EXPECT_EQ(run_.status, 0) << run_.log;
    EXPECT_FALSE(std::regex_search(run_.log, std::regex("line [0-9]+: "))) << run_.log;
  }

  static fs::path Erin() {
    const fs::path corpus = testsupport::SharedTestData("gcode");
    const fs::path erin = corpus / "dxf2gcode-plasma" / "erin7.ngc";
    return !corpus.empty() && fs::exists(erin) ? erin : fs::path();
  }

  winplat::Picture Picture(const std::string& name) const {
    return testsupport::LoadPicture(root_ / "C" / "TEMP" / "f" / (name + ".png"));
  }
  int Lit(const std::string& name) const {
    return testsupport::LitProjectionPixels(root_ / "C" / "TEMP" / "f" / (name + ".png"));
  }
  // Whether two saved projections are the same picture.
  bool Same(const std::string& a, const std::string& b) const {
    const winplat::Picture pa = Picture(a), pb = Picture(b);
    return pa.width > 0 && pa.width == pb.width && pa.height == pb.height && pa.pixels == pb.pixels;
  }

  fs::path root_;
  testsupport::ProgramRun run_;
};

// The output on, no caption wait, run field `field` checked.
std::string Ready(int field) {
  return "click Main.OnOff\n"
         "tab Main.SSTab1 \"Options\"\n"
         "replace Main.TdTxt \"0\"\n"
         "click Main.OptFld(" +
         std::to_string(field) + ")\n";
}

TEST_F(ProjectionFollows, AJobAfterACentredDrawingProjectsAsPickedAlone) {
  const bool erin = !Erin().empty();
  if (!erin) std::cout << "erin7.ngc left out: " << testsupport::NoSharedTestData("gcode") << "\n";
  const struct {
    int field;
    const char* code;  // the field's code in a handed-over record
  } fields[] = {{1, "S"}, {2, "A"}};
  for (const auto& f : fields) {
    SCOPED_TRACE(std::string("field ") + f.code);
    std::string commands = Ready(f.field);
    commands += "pick Main.File1 \"FRAME.NC\"\n" + Shot("frame-alone");
    if (erin) commands += "pick Main.File1 \"erin7.ngc\"\n" + Shot("erin-alone");
    commands += "pick Main.File1 \"CENTRED.DXF\"\n" + Shot("centred");
    commands += "expect Main.OptFld(" + std::to_string(f.field) + ") \"True\"\n";
    // From the list: FRAME.NC, erin7.ngc, then FRAME.NC again.
    commands += "pick Main.File1 \"FRAME.NC\"\n" + Shot("frame-after");
    if (erin) commands += "pick Main.File1 \"erin7.ngc\"\n" + Shot("erin-after");
    commands += "pick Main.File1 \"FRAME.NC\"\n" + Shot("frame-again");
    // Handed over on the clipboard.
    commands += "pick Main.File1 \"CENTRED.DXF\"\n";
    commands += std::string("clipboard \"FRAME.NC;;") + f.code + "\"\nwait 2500\n";
    commands += "expect Main.File1 \"FRAME.NC\"\n" + Shot("frame-clip");
    // Opened through Browse.
    commands += "pick Main.File1 \"CENTRED.DXF\"\n";
    commands += "file \"C:\\Fieldray\\Jobs\\FRAME.NC\"\nclick Main.Browse\n";
    commands += "expect Main.File1 \"FRAME.NC\"\n" + Shot("frame-browse");
    // After a caption pick: the caption switch on for PLATE.NC, then off again.
    commands += "pick Main.File1 \"CENTRED.DXF\"\nclick Main.CapBtn\npick Main.File1 \"PLATE.NC\"\n";
    commands += "click Main.CapBtn\npick Main.File1 \"FRAME.NC\"\n" + Shot("frame-caption");
    commands += "expect Main.LblXAdj \"3000\"\nquit\n";
    Run(std::string("follows-field-") + f.code, commands);
    if (HasFatalFailure()) return;

    EXPECT_GT(Lit("frame-alone"), 200) << run_.log;
    EXPECT_FALSE(Same("centred", "frame-alone"));
    for (const char* shot : {"frame-after", "frame-again", "frame-clip", "frame-browse", "frame-caption"})
      EXPECT_TRUE(Same(shot, "frame-alone")) << shot << " differs from FRAME.NC picked alone";
    if (erin) {
      EXPECT_GT(Lit("erin-alone"), 200);
      EXPECT_FALSE(Same("erin-alone", "frame-alone"));
      EXPECT_TRUE(Same("erin-after", "erin-alone")) << "erin7.ngc after the centred drawing";
    }
  }
}

// Two lines, the second deleted: once the window is clicked the laser shows
// what a set of the first line alone shows.
TEST_F(ProjectionFollows, AMarkerLineDeletedLeavesTheLaser) {
  Run("follows-markers",
      "click Main.OnOff\n"
      "tab Main.SSTab1 \"Markers\"\n"
      "click Main.BtnLine(3)\n"  // (200, 200)-(500, 200)
      "click Main.BtnLine(0)\n"  // (200, 200)-(200, 500)
      "mouse down Main.MarkerWin 350 200\nmouse up Main.MarkerWin 350 200\n" +
          Shot("both") +
          "mouse down Main.MarkerWin 200 400\nmouse up Main.MarkerWin 200 400\n"
          "click Main.MWDel\n"
          "mouse down Main.MarkerWin 3000 2000\nmouse up Main.MarkerWin 3000 2000\n" +
          Shot("deleted") +
          "click Main.MWClr\n"
          "click Main.BtnLine(3)\n"
          "mouse down Main.MarkerWin 3000 2000\nmouse up Main.MarkerWin 3000 2000\n" +
          Shot("one") + "quit\n");
  if (HasFatalFailure()) return;
  EXPECT_GT(Lit("one"), 20) << run_.log;
  EXPECT_GT(Lit("both"), Lit("one"));
  EXPECT_TRUE(Same("deleted", "one")) << "the deleted line is still projected";
}

// Each preset chosen by a click in the Height Presets grid, the dialog then
// closed by its close box, OK or Apply (and the close box), projects as the
// same preset clicked on the main window.
TEST_F(ProjectionFollows, AHeightPresetChosenInItsDialogIsTheOneProjected) {
  std::string commands = Ready(1) + "pick Main.File1 \"PLATE.NC\"\n";
  const char* closes[] = {"close PHS\n", "click PHS.OKButton(0)\n", "click PHS.OKButton(1)\nclose PHS\n"};
  for (int preset = 0; preset < 6; ++preset) {
    const std::string n = std::to_string(preset);
    commands += "click Main.PrjHght(" + n + ")\n" + Shot("main-" + n);
    for (int c = 0; c < 3; ++c) {
      // Another preset first, so the dialog's choice has something to change.
      commands += "click Main.PrjHght(" + std::to_string((preset + 3) % 6) + ")\n";
      commands += "rclick Main.PrjHght(0)\ngrid click PHS.PHSdata " + std::to_string(preset + 1) + " 1\n";
      commands += closes[c];
      commands += "expect Main.PrjHght(" + n + ") \"True\"\n" + Shot("grid-" + n + "-" + std::to_string(c));
    }
  }
  Run("follows-presets", commands + "quit\n");
  if (HasFatalFailure()) return;
  EXPECT_GT(Lit("main-0"), 200) << run_.log;
  EXPECT_FALSE(Same("main-0", "main-5")) << "the presets' heights project alike: nothing is compared";
  const char* how[] = {"the close box", "OK", "Apply"};
  for (int preset = 0; preset < 6; ++preset)
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(Same("grid-" + std::to_string(preset) + "-" + std::to_string(c), "main-" + std::to_string(preset)))
          << "preset " << preset << " chosen in the grid, then " << how[c];
}

// The list highlights the job on the table after a hand-over and a Browse,
// and a click on the highlighted entry projects it afresh.
TEST_F(ProjectionFollows, TheListHighlightsTheJobOnTheTableAndAClickOnItReopensIt) {
  Run("follows-list", Ready(1) +
                          "pick Main.File1 \"PLATE.DXF\"\n"
                          "clipboard \"FRAME.NC;;S\"\nwait 2500\n"
                          "expect Main.File1 \"FRAME.NC\"\n"
                          "expect Main.Msg \"C:\\Fieldray\\Jobs\\FRAME.NC\"\n" +
                          Shot("frame") +
                          "file \"C:\\Fieldray\\Jobs\\PLATE.NC\"\nclick Main.Browse\n"
                          "expect Main.File1 \"PLATE.NC\"\n" +
                          Shot("plate-nc") +
                          // The markers emptied take the laser; a click on the
                          // highlighted job projects it again.
                          "tab Main.SSTab1 \"Markers\"\n"
                          "click Main.MWClr\n" +
                          Shot("cleared") + "pick Main.File1 \"PLATE.NC\"\n" +
                          Shot("plate-nc-again") + "quit\n");
  if (HasFatalFailure()) return;
  EXPECT_GT(Lit("frame"), 200) << run_.log;
  EXPECT_FALSE(Same("frame", "plate-nc"));
  EXPECT_LT(Lit("cleared"), Lit("plate-nc") / 2);
  EXPECT_TRUE(Same("plate-nc-again", "plate-nc")) << "the highlighted job was not opened again";
}

// One marker line lands at one place whatever was projected before it: a
// centred drawing, a drawing in one quadrant, a program, a job of field A,
// run field None chosen on the field-offsets tab.
TEST_F(ProjectionFollows, MarkersLandAtOnePlaceWhateverCameBefore) {
  const std::string markers = "tab Main.SSTab1 \"Markers\"\nmouse up Main.MarkerWin 350 500\n";
  const struct {
    const char* name;
    const char* before;
  } cases[] = {
      {"centred", "pick Main.File1 \"CENTRED.DXF\"\n"},
      {"flange", "pick Main.File1 \"FLANGE.DXF\"\n"},
      {"quadrant", "pick Main.File1 \"PLATE.DXF\"\n"},
      {"program", "pick Main.File1 \"FRAME.NC\"\n"},
      {"field-a", "click Main.OptFld(2)\npick Main.File1 \"FRAME.NC\"\nclick Main.OptFld(1)\n"},
      {"run-none", "tab Main.SSTab1 \"Field Offsets\"\nclick Main.FldOpt(2)\nclick Main.FldOpt(0)\n"},
  };
  std::string commands = Ready(1) +
                         "tab Main.SSTab1 \"Markers\"\nclick Main.BtnLine(1)\n"
                         "mouse down Main.MarkerWin 350 200\nmouse move Main.MarkerWin 350 500 left\n"
                         "mouse up Main.MarkerWin 350 500\n" +
                         Shot("alone");
  for (const auto& c : cases) commands += c.before + markers + Shot(c.name);
  Run("follows-marker-place", commands + "quit\n");
  if (HasFatalFailure()) return;
  // The line (200, 500)-(500, 500) at field S's scale, no offset: (128, 320)-(320, 320).
  const testsupport::PixelBox alone =
      testsupport::LitProjectionArea(root_ / "C" / "TEMP" / "f" / "alone.png");
  EXPECT_NEAR(alone.left, 128, 3) << run_.log;
  EXPECT_NEAR(alone.right, 320, 3);
  EXPECT_NEAR(alone.top, 320, 3);
  for (const auto& c : cases) EXPECT_TRUE(Same(c.name, "alone")) << "the markers after " << c.name << " moved";
}

// Project Caption checked, a job picked under it, then unchecked: the job is
// projected as when picked without the caption, without a second pick.
TEST_F(ProjectionFollows, ProjectCaptionUncheckedShowsTheJobPickedUnderIt) {
  Run("follows-caption-off", Ready(1) + "pick Main.File1 \"FRAME.NC\"\n" + Shot("frame-alone") +
                                 "pick Main.File1 \"PLATE.DXF\"\n" + Shot("plate-alone") +
                                 // After a centred drawing, which greys the field options.
                                 "pick Main.File1 \"CENTRED.DXF\"\nclick Main.CapBtn\n"
                                 "pick Main.File1 \"FRAME.NC\"\n" +
                                 Shot("frame-captioned") + "click Main.CapBtn\n" + Shot("frame-shown") +
                                 "expect Main.LblXAdj \"3000\"\nexpect Main.OptFld(1) \"True\"\n"
                                 "expect Main.Msg \"C:\\Fieldray\\Jobs\\FRAME.NC\"\n"
                                 "click Main.CapBtn\npick Main.File1 \"PLATE.DXF\"\nclick Main.CapBtn\n" +
                                 Shot("plate-shown") + "quit\n");
  if (HasFatalFailure()) return;
  EXPECT_GT(Lit("frame-alone"), 200) << run_.log;
  EXPECT_FALSE(Same("frame-captioned", "frame-alone")) << "the caption was not projected";
  EXPECT_TRUE(Same("frame-shown", "frame-alone")) << "FRAME.NC is not shown once the caption is off";
  EXPECT_TRUE(Same("plate-shown", "plate-alone")) << "PLATE.DXF is not shown once the caption is off";
}

// The preview box shows what the laser shows: the part picked, nothing once
// a file is refused as too large or a drawing has nothing to show, and
// nothing at start, whatever an earlier run left on the boards.
TEST_F(ProjectionFollows, ThePreviewShowsWhatTheLaserShows) {
  const std::string big = "999\n" + std::string(120000, 'x') + "\n0\nEOF\n";
  const auto window = [](const std::string& name) {
    return "screenshot Main \"C:\\TEMP\\f\\" + name + "-window.png\"\n";
  };
  Run("follows-preview", Ready(1) + "pick Main.File1 \"PLATE.NC\"\n" + window("plate") + Shot("plate") +
                             "pick Main.File1 \"PLATE.NC\"\nquit\n");
  if (HasFatalFailure()) return;
  testsupport::WriteFile(root_ / "C" / "Fieldray" / "Jobs" / "BIG.DXF", big);
  testsupport::WriteFile(root_ / "C" / "Fieldray" / "Jobs" / "EMPTY.DXF", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  const testsupport::ProgramRun again = testsupport::RunFieldrayScript(
      root_, window("start") + Shot("start") + Ready(1) + "pick Main.File1 \"PLATE.NC\"\n" + window("again") +
                 "pick Main.File1 \"BIG.DXF\"\nexpect Main.File1 \"BIG.DXF\"\n" + window("big") + Shot("big") +
                 "pick Main.File1 \"PLATE.NC\"\npick Main.File1 \"EMPTY.DXF\"\n" + window("empty") + "quit\n");
  ASSERT_EQ(again.status, 0) << again.log;
  // Lit pixels of the preview box in a picture of the main window.
  const winplat::controls::Box box = winplat::controls::PlaceOnForm(PreviewForm().DispLaser);
  const auto preview = [&](const std::string& name) {
    const winplat::Picture picture = Picture(name + "-window");
    EXPECT_GT(picture.width, 0) << name;
    return testsupport::PixelsWhere(picture, box.x, box.y, box.x + box.w, box.y + box.h,
                                    [](winplat::COLORREF c) { return c != 0; })
        .count;
  };
  EXPECT_GT(Lit("plate"), 200) << run_.log;
  EXPECT_GT(preview("plate"), 10) << "the preview draws the part projected";
  EXPECT_EQ(Lit("start"), 0);
  EXPECT_EQ(preview("start"), 0) << "the preview draws a part of the earlier run";
  EXPECT_EQ(preview("again"), preview("plate"));
  EXPECT_EQ(preview("big"), 0) << "the preview keeps the part before the file too large";
  EXPECT_EQ(preview("empty"), 0) << "the preview keeps the part before a drawing with nothing to show";
}

}  // namespace
