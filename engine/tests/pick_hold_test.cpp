// Picks asked for while the engine is busy: held, only the last one, and run
// once the busy work has ended.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/projection_output.h"
#include "engine_fakes.h"

namespace fieldray::engine {
namespace {

using enginetest::EngineRig;

TEST(PickHold, OnlyTheLastPickAskedForWhileBusyRunsAndOnlyOnceTheBusyWorkHasEnded) {
  EngineRig rig;
  std::vector<std::string> steps;
  const auto step = [&](const char* name) { return [&steps, name] { steps.push_back(name); }; };

  // Two picks asked for within a pick's wait: the later replaces the earlier.
  AskForPick(rig.e, [&] {
    enginetest::AtFirstWait ask([&] {
      AskForPick(rig.e, step("second"));
      AskForPick(rig.e, step("third"));
    });
    Delay(rig.e, 0.05f);
    EXPECT_TRUE(ask.ran);
    steps.push_back("first");
  });
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "third"}));

  // Busy work that is no pick holds one too, until it ends.
  steps.clear();
  {
    BusyScope busy(rig.e);
    AskForPick(rig.e, step("held"));
    EXPECT_TRUE(steps.empty());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"held"}));
  // Idle, a pick runs at once, busy while it runs.
  AskForPick(rig.e, [&] { EXPECT_EQ(rig.state.EngineBusy, 1); });
  EXPECT_EQ(rig.state.EngineBusy, 0);
}

TEST(PickHold, AFaultEndsOnlyThePickItHappensIn) {
  EngineRig rig;
  bool ran = false;
  // A held pick that fails says why; the count comes back.
  {
    BusyScope busy(rig.e);
    AskForPick(rig.e, [] { throw std::runtime_error("Path not found: C:\\JOBS\\GONE.NC"); });
  }
  EXPECT_EQ(rig.console.msg, "Path not found: C:\\JOBS\\GONE.NC");
  EXPECT_EQ(rig.state.EngineBusy, 0);
  // Busy work that fails drops what was asked for meanwhile.
  EXPECT_THROW(
      {
        BusyScope busy(rig.e);
        AskForPick(rig.e, [&] { ran = true; });
        throw std::runtime_error("board fault");
      },
      std::runtime_error);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(rig.e.HeldPick);
  EXPECT_EQ(rig.state.EngineBusy, 0);
}

}  // namespace
}  // namespace fieldray::engine
