#pragma once
// The program as main puts it together, started in-process against the
// emulated boards and the real libraries, and the fixture its road tests
// share: a fresh copy of the template's program folder, a manual clock and
// scripted message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "console/drawing_view.h"
#include "console/program.h"
#include "engine/drawing_import.h"
#include "engine/projection_output.h"
#include "engine/tests/board_machine.h"
#include "engine/tests/control_host.h"
#include "picture_pixels.h"
#include "test_support.h"
#include "winplat/classreg.h"
#include "winplat/clock.h"
#include "winplat/controls/operator.h"
#include "winplat/folders.h"
#include "winplat/hw/parport.h"
#include "winplat/hw/projection.h"
#include "winplat/msgbox.h"
#include "winplat/painting.h"
#include "winplat/paths.h"
#include "winplat/picture.h"
#include "winplat/text.h"
#include "winplat/window.h"

namespace fieldray::roadtest {

namespace fs = std::filesystem;

inline fs::path Template() { return fs::path(std::getenv("FIELDRAY_TEMPLATE")); }

using Box = testsupport::PixelBox;
using testsupport::PixelsWhere;

// The program as main puts it together, with its exits counted.
struct Program {
  int exits = 0;
  console::Program program{testsupport::BinDir(), [this] { ++exits; }};
  ProgramState& state = program.State;
  engine::Vexlib& vx = program.Vx;
  console::ConsoleForms& forms = program.Forms;
  engine::Engine& e = program.Engine;
  toolpath::GcodeInterpreter& interp = program.Interp;
  std::unique_ptr<console::DrawingView>& drawing = program.Drawing;

  Program() { program.Start(); }

  // Msg's whole text after picking `name` in a child process that may write no
  // file past 2 KB, as on a full disk ("" when the pick failed there).
  std::string PickOnAFullDisk(const std::string& name) {
    const fs::path shown = testsupport::Root() / "full-disk-msg.txt";
    fs::remove(shown);
    EXPECT_TRUE(testsupport::InChildWithFileSizeLimit(2048, [&] {
      const bool picked = Pick(name);
      testsupport::WriteFile(shown, forms.Main.Msg.Caption());
      return picked;
    })) << name;
    return testsupport::ReadFile(shown);
  }

  // The operator clicks the file's entry in the job list.
  bool Pick(const std::string& name) {
    auto& list = forms.Main.File1;
    list.Refresh();
    for (int i = 0; i < list.ListCount(); ++i) {
      if (list.List(i) == name) {
        winplat::controls::op::Pick(list, i);
        return true;
      }
    }
    return false;
  }

  // The view control's own picture, and how many of its pixels differ from its paper.
  winplat::Picture ControlPicture() const {
    return winplat::CaptureWindow(static_cast<winplat::HWND>(drawing->Host().Get(kelvane::dispid::hWnd).ToLong()));
  }
  static int DrawnPixels(const winplat::Picture& control) {
    const winplat::COLORREF paper = control.width > 0 ? control.At(1, 1) : 0;
    return PixelsWhere(control, [&](winplat::COLORREF c) { return c != paper; }).count;
  }
};

class DxfRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    winplat::SetClock(&clock);
    enginetest::ResetBoardMachine();
    if (HasFatalFailure()) return;
    fs::remove(winplat::hw::ParallelPortConfigPath());
    fs::path c = testsupport::Root() / "C";
    std::error_code ec;
    fs::remove_all(c / "Fieldray", ec);
    fs::copy(Template() / "C" / "Fieldray", c / "Fieldray", fs::copy_options::recursive);
    winplat::SetExeName("C:\\Fieldray\\Fieldray.exe");
    ASSERT_EQ(winplat::RegisterServerLibrary(testsupport::ControlLibraryFile()), winplat::S_OK);
  }
  void TearDown() override { winplat::SetClock(nullptr); }

  winplat::ManualClock clock;
  winplat::MessageBoxScript boxes;
};

}  // namespace fieldray::roadtest
