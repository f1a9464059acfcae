// The status line of a pick: its head, then every note the pick met, in a
// fixed order, joined by "; ", whatever order they came in; cut at 400.
#include "engine/pick_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/caption_text.h"
#include "engine/point_list.h"
#include "engine/projection_output.h"
#include "engine_fakes.h"

namespace fieldray::engine {
namespace {

using enginetest::EngineRig;

const std::string kPath = "C:\\Fieldray\\Jobs\\PLATE.NC";
const std::string kFull = "Disk is full. File will not be saved.";
const std::string kFont = "Caption font C:\\Fieldray\\stick.vxf could not be loaded";

void Write(EngineRig& rig, std::int32_t frame, std::size_t points, std::int32_t status) {
  rig.board.writeStatus = status;
  rig.state.FrameBuffer.resize(points + 1);
  WriteFrameToBoard(rig.e, frame, "F");
}

// Each case runs its steps inside one pick of PLATE.NC, then reads Msg.
TEST(PickLine, NamesThePathAndEveryNoteInItsOwnOrder) {
  const struct {
    const char* name;
    void (*steps)(EngineRig&);
    std::string msg;
  } cases[] = {
      {"nothing met", [](EngineRig&) {}, kPath},
      {"notes given in reverse order",
       [](EngineRig& rig) {
         rig.state.SaturatedPoints = 2;
         Write(rig, 1, 10, 0);
         SetPickPart(rig.e, PickPart::ReadNotes, "1 problem(s): line 2: X12abc read as 12");
         SetPickPart(rig.e, PickPart::Reason, "no motion read");
       },
       kPath + "; no motion read; 1 problem(s): line 2: X12abc read as 12; 2 point(s) "
               "beyond the projection range held at its edge."},
      {"the switch hint without a failure",
       [](EngineRig& rig) {
         Write(rig, 1, 10, 0);
         SetPickPart(rig.e, PickPart::SwitchHint, "Switch position 1 keeps no point of PLATE.NC: check the switch options");
       },
       kPath + "; Switch position 1 keeps no point of PLATE.NC: check the switch options"},
      {"a failure hides the switch hint; a frame written again drops its failure",
       [](EngineRig& rig) {
         Write(rig, 1, 10, -403);
         Write(rig, 2, 20, -403);
         Write(rig, 3, 30, -403);
         Write(rig, 2, 20, 0);
         SetPickPart(rig.e, PickPart::SwitchHint, "Switch position 1 keeps no point of PLATE.NC: check the switch options");
       },
       kPath + "; Frames 1 (10 points), 3 (30) not written: " + kFull},
      {"frames failing for two reasons, each reason once",
       [](EngineRig& rig) {
         Write(rig, 1, 10, -403);
         Write(rig, 2, 20, -405);
         Write(rig, 14, 317, -403);
       },
       kPath + "; Frames 1 (10 points), 14 (317) not written: " + kFull +
           "; Frame 2 not written (20 points): File is write protected."},
      {"frames too large, then one that failed, then the caption",
       [](EngineRig& rig) {
         Write(rig, 2, 30, -403);
         Write(rig, 1, 7000, 0);
         Write(rig, 4, 6500, 0);
         rig.board.fontStatus = -401;
         std::string caption = "PLATE.NC";
         ShowCaption(rig.e, caption);
       },
       kPath + "; Frames 1 (7000 points), 4 (6500) not written: the board holds 6000 points a frame; Frame 2 not "
               "written (30 points): " + kFull + "; " + kFont},
      {"the import's fixed text in place of the path",
       [](EngineRig& rig) {
         SetPickPart(rig.e, PickPart::ReadNotes, "1 value(s) are not numbers; line 9: group 10 value 'x' is not a "
                                                 "number, read as 0");
         SetPickHead(rig.e, "Contains No Displayable Entities");
       },
       "Contains No Displayable Entities; 1 value(s) are not numbers; line 9: group 10 value 'x' is not a number, "
       "read as 0"},
      {"a long line is cut at 400",
       [](EngineRig& rig) { SetPickPart(rig.e, PickPart::Reason, std::string(500, 'r')); },
       (kPath + "; " + std::string(500, 'r')).substr(0, 397) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    rig.CaptionInFieldS(1000, "0");
    {
      PickScope pick(rig.e, kPath);
      EXPECT_EQ(rig.console.msg, kPath);
      c.steps(rig);
    }
    EXPECT_EQ(rig.console.msg, c.msg);
    EXPECT_LE(rig.console.msg.size(), MaxPickLine);
    EXPECT_FALSE(rig.state.Pick.Open);
  }
}

// Past 400 characters the read notes give way first: a long misread word is
// cut, keeping its line, so a failure after it is never cut.
TEST(PickLine, ReadNotesAreShortenedBeforeAnyFailure) {
  EngineRig rig;
  const std::string word = "X1" + std::string(450, 'q');
  {
    PickScope pick(rig.e, kPath);
    SetPickPart(rig.e, PickPart::ReadNotes, "1 problem(s): line 7: " + word + " read as 1");
    Write(rig, 14, 317, -403);
  }
  const std::string failure = "; Frame 14 not written (317 points): " + kFull;
  const std::string& msg = rig.console.msg;
  EXPECT_LE(msg.size(), MaxPickLine);
  ASSERT_GE(msg.size(), failure.size());
  EXPECT_EQ(msg.substr(msg.size() - failure.size()), failure);
  EXPECT_EQ(msg.rfind(kPath + "; 1 problem(s): line 7: X1qqq", 0), 0u) << msg;
  EXPECT_NE(msg.find("q..." + failure), std::string::npos) << msg;
}

// Fitting a narrower width: the read notes are cut from their end down to
// their line and value; what failed stays whole.
TEST(PickLine, FittingShortensTheReadNotes) {
  ProgramState::PickMessage pick;
  pick.Head = "PLATE_FOR_THE_BIG_FRAME.DXF";
  pick.ReadNotes = "1 value(s) are not numbers; line 12: group 10 value 'x' is not a number, read as 0";
  const std::string whole = pick.Head + "; " + pick.ReadNotes;
  const struct {
    std::size_t width;  // characters the line may hold
    std::string fitted;
  } cases[] = {
      {200, whole},
      {93, "PLATE_FOR_THE_BIG_FRAME.DXF; 1 value(s) are not numbers; line 12: group 10 value 'x' is no..."},
      // Then the count goes, never the line and value: the line answered is
      // then wider than asked.
      {60, "PLATE_FOR_THE_BIG_FRAME.DXF; line 12: group 10 value 'x' ..."},
      {40, "PLATE_FOR_THE_BIG_FRAME.DXF; line 12: group 10 value 'x'..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(FitPickLine(pick, [&](const std::string& line) { return line.size() <= c.width; }), c.fitted);
  }
  pick.FrameFailures.push_back({14, 317, kFull});
  EXPECT_EQ(FitPickLine(pick, [](const std::string& line) { return line.size() <= 10; }),
            pick.Head + "; line 12: group 10 value 'x'...; Frame 14 not written (317 points): " + kFull);
}

// What the label paints of a line wider than itself: failures, then refusals,
// then notes; the path shortened to the file's name, then the counting words
// cut, then the name cut in its middle, each cause kept.
TEST(PickLine, TheLabelKeepsEveryCauseFailuresFirst) {
  const auto pick = [](std::string head, std::string reason, std::string read, std::string refused,
                       std::string overflow) {
    ProgramState::PickMessage m;
    m.Head = std::move(head);
    m.Reason = std::move(reason);
    m.ReadNotes = std::move(read);
    m.RefusedFrames = std::move(refused);
    m.FieldOverflow = std::move(overflow);
    return m;
  };
  const std::string inches = "read as inches (under 150 x 100): x 25.4";
  const std::string refused =
      "Frames 1 (more than 32767 points), 2 (19163) not written: the board holds 6000 points a frame";
  const struct {
    const char* name;
    ProgramState::PickMessage pick;
    std::size_t width;  // characters the label holds
    std::string painted;
  } cases[] = {
      {"whole, failures first", pick("C:\\J\\A.DXF", "", inches, "Frame 1 (7000 points) not written: WHY", ""), 200,
       "C:\\J\\A.DXF; Frame 1 (7000 points) not written: WHY; " + inches},
      {"the folder goes first", pick("C:\\Fieldray\\Jobs\\LWPOLY.DXF", "", "3 entities of kinds not read: LWPOLYLINE 3; " + inches, "", ""),
       100, "LWPOLY.DXF; 3 entities of kinds not read: LWPOLYLINE 3; " + inches},
      {"then the counting words", pick("C:\\Fieldray\\Jobs\\LWPOLY.DXF", "", "3 entities of kinds not read: LWPOLYLINE 3; " + inches, "", ""),
       60, "LWPOLY.DXF; not read: LWPOLYLINE 3; read as inches: x 25.4"},
      {"a misread value keeps what is wrong with it",
       pick("C:\\Fieldray\\Jobs\\BADHELD.DXF", "",
            "1 value(s) are not numbers; line 10: group 10 value 'x' is not a number, read as 0", "", ""),
       50, "BADHELD.DXF; line 10: 'x' is not a number"},
      {"a refused file keeps its fixed text",
       pick("File Too Large: C:\\Fieldray\\Jobs\\polylines-big.dxf is 167837 bytes, the limit is 99999", "", "",
            "", ""),
       70, "File Too Large: polylines-big.dxf is 167837 bytes, the limit is 99999"},
      {"frames refused before the notes",
       pick("C:\\Fieldray\\Jobs\\1997_simplified_doppelte_linien.dxf", "", inches, refused,
            "x 10..1310 mm lies outside field S (x -40..1200 mm): 926 point(s) off it"),
       180,
       "1997_simplified_doppelte_linien.dxf; Frames 1, 2 not written: the board holds 6000 points a frame; read as "
       "inches: x 25.4; x 10..1310 mm lies outside field S (x -40..1200 mm)"},
      {"a program's problems lose their count",
       pick("C:\\Fieldray\\Jobs\\PLATE.NC", "no motion read", "2 problem(s): line 3: #<x> is not read", "", ""), 50,
       "PLATE.NC; no motion read; line 3: #<x> is not read"},
      {"a long name is cut in its middle",
       pick("C:\\Fieldray\\Jobs\\PLATE_FOR_THE_BIG_FRAME_WITH_BAD_NUM.DXF", "",
            "3 entities of kinds not read: LWPOLYLINE 3; " + inches, "", ""),
       70, "PLATE_FOR_...D_NUM.DXF; not read: LWPOLYLINE 3; read as inches: x 25.4"},
      // A fixed text in place of the path is never cut: the label clips what it cannot hold.
      {"a fixed text stays whole",
       pick("Contains No Displayable Entities: Drawing too complex: more than 200000 entities", "", "", "", ""), 40,
       "Contains No Displayable Entities: Drawing too complex: more than 200000 entities"},
      {"a refused file's name is not cut",
       pick("File Too Large: C:\\Fieldray\\Jobs\\polylines-big.dxf is 167837 bytes, the limit is 99999", "", "",
            "", ""),
       40, "File Too Large: polylines-big.dxf is 167837 bytes, the limit is 99999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitPickLabel(c.pick, [&](const std::string& line) { return line.size() <= c.width; }), c.painted);
  }
}

// After the pick, a caption's note joins its line while Msg still shows it;
// once another text took Msg's place, the caption's note replaces it as before.
// A new pick starts a new line, with only the intake's notes set for it.
TEST(PickLine, ACaptionAfterThePickJoinsItsLineOnlyWhileMsgShowsIt) {
  EngineRig rig;
  rig.CaptionInFieldS(30000, "0");
  rig.state.Pick.NextIntakeNotes = "Job variable S: expression (1+ not evaluated";
  {
    PickScope pick(rig.e, kPath);
    Write(rig, 1, 10, -403);
  }
  rig.state.Pick.NextIntakeNotes.clear();
  rig.board.writeStatus = 0;
  const std::string line =
      kPath + "; Job variable S: expression (1+ not evaluated; Frame 1 not written (10 points): " + kFull;
  EXPECT_EQ(rig.console.msg, line);
  rig.board.fontStatus = -401;
  std::string caption = "PLATE.NC";
  ShowCaption(rig.e, caption);
  EXPECT_EQ(rig.console.msg, line + "; " + kFont);
  rig.board.fontStatus = 0;
  ShowCaption(rig.e, caption);
  EXPECT_EQ(rig.console.msg, line) << "the caption built now replaces its failure";

  rig.console.SetMsg("\"SWPOS.DAT\" not saved: Permission denied");
  rig.board.fontStatus = -401;
  ShowCaption(rig.e, caption);
  EXPECT_EQ(rig.console.msg, kFont);

  PickScope next(rig.e, "C:\\Fieldray\\Jobs\\FRAME.NC");
  EXPECT_EQ(rig.console.msg, "C:\\Fieldray\\Jobs\\FRAME.NC");
}

// A pick asked for while an earlier one waits (its caption shown) is held:
// the earlier pick runs on to its end, noting in its own line; then the held
// one runs whole, in a line of its own without the intake's notes of the
// earlier open. Nested scopes of one pick, and the intake's notes for its
// own open, keep one line.
TEST(PickLine, APickAskedForWhileAnEarlierOneWaitsRunsAfterItInItsOwnLine) {
  const std::string flange = "C:\\Fieldray\\Jobs\\FLANGE.DXF";
  const std::string plate = "C:\\Fieldray\\Jobs\\PLATE.DXF";
  const std::string intake = "Job variable S: expression (1+ not evaluated";
  const std::string hint = "Switch position 1 keeps no point of FLANGE.DXF";
  EngineRig rig;
  rig.CaptionInFieldS(30000, "0");
  rig.state.Pick.NextIntakeNotes = intake;
  std::vector<std::string> steps;
  const auto second = [&] {
    steps.push_back("plate begins");
    PickScope open(rig.e, plate);
    EXPECT_EQ(rig.console.msg, plate) << "the intake's notes were for the earlier open";
    PickScope load(rig.e, plate);
    rig.state.SaturatedPoints = 2;
    Write(rig, 14, 10, 0);
    steps.push_back("plate ends");
  };
  AskForPick(rig.e, [&] {
    PickScope open(rig.e, flange);
    {
      PickScope load(rig.e, flange);  // the import the open calls
      SetPickPart(rig.e, PickPart::ReadNotes, "1 value(s) are not numbers");
    }
    EXPECT_EQ(rig.console.msg, flange + "; " + intake + "; 1 value(s) are not numbers");
    {
      enginetest::AtFirstWait ask([&] { AskForPick(rig.e, second); });
      Delay(rig.e, 0.2f);
      EXPECT_TRUE(ask.ran);
    }
    EXPECT_TRUE(steps.empty()) << "nothing of the second pick runs within the wait";
    // The earlier pick goes on after its wait, in its own line.
    SetPickPart(rig.e, PickPart::SwitchHint, hint);
    EXPECT_EQ(rig.console.msg, flange + "; " + intake + "; 1 value(s) are not numbers; " + hint);
    steps.push_back("flange ends");
  });
  EXPECT_EQ(steps, (std::vector<std::string>{"flange ends", "plate begins", "plate ends"}));
  EXPECT_EQ(rig.console.msg, plate + "; 2 point(s) beyond the projection range held at its edge.");
  EXPECT_EQ(rig.state.PickRunning, 0u);
  EXPECT_EQ(rig.state.EngineBusy, 0);
  EXPECT_FALSE(rig.e.HeldPick);
  EXPECT_FALSE(rig.state.Pick.Open);
  // Notes after both picks join the line Msg shows, as after any pick.
  NoteCaption(rig.e, 1, "");
  EXPECT_EQ(rig.console.msg, plate + "; 2 point(s) beyond the projection range held at its edge.; caption: 1 "
                                     "point(s) held at the field's edge");
  PickScope another(rig.e, flange);
  EXPECT_EQ(rig.console.msg, flange);
}

}  // namespace
}  // namespace fieldray::engine
