// The keys after a marker line is deleted: the focus stays with the marker
// window, so an Enter there clears nothing.
#include <gtest/gtest.h>

#include "console/design_values.h"
#include "program_rig.h"
#include "winplat/controls/hand.h"
#include "winplat/controls/operator.h"

namespace fieldray::console {
namespace {

namespace op = winplat::controls::op;
namespace hand = winplat::controls::hand;
namespace wc = winplat::controls;

using MarkerKeys = ProgramRig;

TEST_F(MarkerKeys, EnterAfterDelClearsNothing) {
  Program& p = Start();
  MainForm& m = p.Forms.Main;
  op::PickTab(m.SSTab1, design::kTabMarkers);
  op::Click(m.BtnLine(3));  // (200, 200)-(500, 200)
  op::Click(m.BtnLine(0));  // (200, 200)-(200, 500)
  op::Mouse(m.MarkerWin, wc::kMouseDown, 200, 400);
  op::Mouse(m.MarkerWin, wc::kMouseUp, 200, 400);
  ASSERT_EQ(p.State.SelectedMarker, 2);
  op::Click(m.MWDel);
  EXPECT_FALSE(m.MLine(2).Visible());
  EXPECT_FALSE(m.MWDel.Enabled());
  EXPECT_TRUE(m.MarkerWin.HasFocus());
  EXPECT_FALSE(m.MWClr.HasFocus());
  hand::Key(m.hWnd(), static_cast<int>(winplat::VK_RETURN), 0);
  ASSERT_EQ(m.MLine.UBound(), 2) << "Enter after Del pressed Clear";
  EXPECT_TRUE(m.MLine(1).Visible());
  // Clear itself still clears when it is pressed.
  op::Click(m.MWClr);
  EXPECT_EQ(m.MLine.UBound(), 0);
}

}  // namespace
}  // namespace fieldray::console
