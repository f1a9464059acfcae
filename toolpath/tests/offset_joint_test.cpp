// The choice each joint of an offset copy makes, from the joint alone.
#include <gtest/gtest.h>

#include <string>

#include "toolpath/offset_joint.h"

using namespace fieldray::toolpath;

TEST(ChooseJoint, EachJointFromItsTwoElementsAndOffsets) {
  const double pi = 3.141592653589793, deg = pi / 180;
  const struct {
    const char* name;
    OffsetJoint joint;
    JointChoice expected;
  } cases[] = {
      // {PrevCode, Code, PrevD, D, EndNormal, StartNormal, Radius, First}
      {"right-angled turn on the offset's side", {1, 1, 1, 1, 270 * deg, 0, 0, false}, JointChoice::CornerArc},
      {"right-angled turn away from it", {1, 1, -1, -1, 270 * deg, 0, 0, false}, JointChoice::Trim},
      {"turn under half a degree", {1, 1, 1, 1, 0, 0.2 * deg, 0, false}, JointChoice::Trim},
      {"turn under half a degree, no offset sign", {1, 1, 0, 0, 0, 0.2 * deg, 0, false}, JointChoice::CornerArc},
      {"turning back by 174 degrees one way", {1, 1, 1, 1, 0, 174 * deg, 0, false}, JointChoice::CornerArc},
      {"turning back by 174 degrees, offset the other side", {1, 1, -1, -1, 0, 174 * deg, 0, false},
       JointChoice::Trim},
      {"turning back by 174 degrees the other way", {1, 1, 1, 1, 0, 186 * deg, 0, false}, JointChoice::Trim},
      {"turning back by 174 degrees onto an arc", {1, 3, 1, 1, 0, 174 * deg, 10, false}, JointChoice::CornerArc},
      {"turning back by half a turn", {1, 1, 1, 1, 0, pi, 0, false}, JointChoice::CornerArc},
      {"turning back by half a turn, offset the other side", {1, 1, -1, -1, 0, pi, 0, false}, JointChoice::Trim},
      {"turning back by half a turn onto a counter-clockwise arc", {1, 3, -1, -1, 0, pi, 10, false},
       JointChoice::CornerArc},
      {"offset changes side", {1, 1, 1, -1, 0, 0, 0, false}, JointChoice::Step},
      {"offset changes onto an arc that collapses", {1, 2, 1, 5, 0, 0, 3, false}, JointChoice::LeaveOut},
      {"clockwise arc no larger than the offset", {1, 2, 3, 3, 0, 0, 3, false}, JointChoice::LeaveOut},
      {"counter-clockwise arc, offset away from its centre", {1, 3, 3, 3, 0, 0, 3, false}, JointChoice::Trim},
      {"arc after arc at the contour's start", {2, 2, 1, 1, 0, 0, 10, true}, JointChoice::CornerArc},
      {"arc after arc on along the copy", {2, 2, 1, 1, 0, 0, 10, false}, JointChoice::Trim},
      {"arc after arc at an outer corner", {2, 2, 1, 1, 270 * deg, 0, 10, false}, JointChoice::CornerArc},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(ChooseJoint(c.joint)), static_cast<int>(c.expected)) << c.name;
  }
}
