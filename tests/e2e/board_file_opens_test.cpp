// The board files a program opens: its boards' state and the device lock's
// file are kept between commands and the settings file between reads, so a
// start, a pick of a drawing and a quit open each of them a few times only
// (counted by a counter preloaded into the program, not by tracing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "program_runner.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The opens counted by name, summed over the processes that reported.
std::map<std::string, long> Opens(const fs::path& report) {
  std::map<std::string, long> opens;
  std::istringstream in(testsupport::ReadFile(report));
  std::string name;
  long count = 0;
  while (in >> name >> count) opens[name] += count;
  return opens;
}

TEST(BoardFileOpens, AStartAPickAndAQuitOpenEachBoardFileAFewTimes) {
  const fs::path root = testsupport::NewMachineRoot("opens");
  const fs::path commands = root / "job.ops";
  std::ofstream(commands) << "click Main.OnOff\npick Main.File1 \"PLATE.DXF\"\nquit\n";
  const fs::path report = root / "opens.txt";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const testsupport::ProgramRun run = testsupport::RunProgram(
      {FIELDRAY_BIN, commands.string()},
      {"FIELDRAY_ROOT=" + root.string(), std::string("LD_PRELOAD=") + FR_OPEN_COUNTER,
       "FR_OPEN_NAMES=display.bin:VXDLLMutex:Fldry.INI", "FR_OPEN_COUNTS=" + report.string(),
       // The counter is preloaded ahead of a sanitizer's runtime.
       std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"},
      root / "run.log");
  ASSERT_EQ(run.status, 0) << run.log;
  const std::map<std::string, long> opens = Opens(report);
  const struct {
    const char* name;
    long most;
  } limits[] = {{"display.bin", 20}, {"VXDLLMutex", 10}, {"Fldry.INI", 30}};
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.name);
    ASSERT_TRUE(opens.count(limit.name)) << "no count reported";
    // At least once: the counter saw the program's opens.
    EXPECT_GE(opens.at(limit.name), 1);
    EXPECT_LE(opens.at(limit.name), limit.most);
  }
}

}  // namespace
