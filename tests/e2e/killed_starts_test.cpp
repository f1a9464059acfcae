// What a process killed at the wrong moment leaves on the machine root stops
// or alarms no later start: a write probe named after a process (the very
// number the next start gets among them), and a board left in the middle of
// a command by a process killed holding the device library's lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../../platform/win/tests/helper/helper_process.h"
#include "program_runner.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> WriteProbes(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path().filename().string().starts_with("write-probe-")) names.insert(entry.path().filename().string());
  return names;
}

// The number of a process that has ended.
std::string EndedProcess() {
  const fs::path log = testsupport::Root() / "runs" / "ended-process.log";
  fs::create_directories(log.parent_path());
  const testsupport::ProgramRun run = testsupport::RunProgram({"/bin/sh", "-c", "echo $$"}, {}, log, 60);
  EXPECT_EQ(run.status, 0) << run.log;
  return run.log.substr(0, run.log.find('\n'));
}

TEST(KilledStarts, WriteProbesOfEarlierStartsStopNoStart) {
  const std::string live = std::to_string(::getpid());
  for (const std::string tool : {"fieldray-clip", "fieldray"}) {
    SCOPED_TRACE(tool);
    const fs::path root = testsupport::NewMachineRoot("probes-" + tool);
    const fs::path ops = testsupport::WriteFile(root.parent_path() / (tool + "-probes.ops"), "quit\n");
    const std::vector<std::string> args = tool == "fieldray" ? std::vector<std::string>{ops.string()}
                                                             : std::vector<std::string>{"--get"};
    // The first start fills the root; each later one finds probes left as a
    // killed start of an earlier build left them: one of a process that has
    // ended, one of a process still running (this test) and one bearing the
    // number of the start itself (the shell's, kept across its exec).
    for (int start = 0; start < 2; ++start) {
      const std::string dead = EndedProcess();
      ASSERT_FALSE(dead.empty());
      testsupport::WriteFile(root / ("write-probe-" + dead), "");
      testsupport::WriteFile(root / ("write-probe-" + live), "");
      std::vector<std::string> words = {"/bin/sh", "-c", ": > \"$FIELDRAY_ROOT/write-probe-$$\" && exec \"$0\" \"$@\"",
                                        (testsupport::BinDir() / tool).string()};
      words.insert(words.end(), args.begin(), args.end());
      const fs::path log = root.parent_path() / (tool + "-probes-" + std::to_string(start) + ".log");
      const testsupport::ProgramRun run = testsupport::RunProgram(words, {"FIELDRAY_ROOT=" + root.string()}, log, 240);
      EXPECT_EQ(run.status, 0) << run.log;
      EXPECT_EQ(run.log.find("not writable"), std::string::npos) << run.log;
      // The running process's probe is left to it (and the ended one's, should its
      // number have been taken again meanwhile); the others went, and the start left none.
      std::set<std::string> left = {"write-probe-" + live};
      if (::kill(std::stoi(dead), 0) == 0) left.insert("write-probe-" + dead);
      EXPECT_EQ(WriteProbes(root), left);
    }
  }
}

// A process killed in the middle of a board command, holding the device
// library's lock: the next start runs without a diagnostics box and its pick
// projects.
TEST(KilledStarts, ACommandCutShortByAKilledProcessAlarmsNoLaterStart) {
  const fs::path root = testsupport::NewMachineRoot("killed-sender");
  const std::string start =
      "click Main.OnOff\n"
      "pick Main.File1 \"PLATE.DXF\"\n"
      "wait 3000\n"
      "expect Main.Msg \"C:\\Fieldray\\Jobs\\PLATE.DXF\"\n"
      "projection \"C:\\after.png\"\n"
      "quit\n";
  const testsupport::ProgramRun first = testsupport::RunFieldrayScript(root, start);
  ASSERT_EQ(first.status, 0) << first.log;
  ASSERT_EQ(first.log.find("[message box]"), std::string::npos) << first.log;
  for (const char* phase : {"receiving", "replying"}) {
    SCOPED_TRACE(phase);
    {
      testhelper::Helper killed({"board-cut", "VXDLLMutex", phase}, root.string());
      ASSERT_EQ(killed.ReadLine(), "cut");
      killed.KillHard();
    }
    fs::remove(root / "C" / "after.png");
    const testsupport::ProgramRun run = testsupport::RunFieldrayScript(root, start);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("[message box]"), std::string::npos) << run.log;
    EXPECT_GT(testsupport::LitProjectionPixels(root / "C" / "after.png"), 200);
  }
}

}  // namespace
