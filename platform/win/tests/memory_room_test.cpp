// The room control groups leave a process, read from a made-up tree of
// control-group files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "test_support.h"
#include "winplat/memory_room.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MB = std::uint64_t{1} << 20;
constexpr std::uint64_t kNone = UINT64_MAX;

std::string Bytes(std::uint64_t n) { return std::to_string(n); }

// A version 2 memory.stat: anonymous memory and page cache ("file").
std::string Stat2(std::uint64_t anon, std::uint64_t file) {
  return "anon " + Bytes(anon) + "\nfile " + Bytes(file) + "\nkernel 4096\n";
}

// A version 1 memory.stat: the group's own figures, then those with its
// descendants ("total_").
std::string Stat1(std::uint64_t ownRss, std::uint64_t totalRss, std::uint64_t totalCache) {
  return "cache 0\nrss " + Bytes(ownRss) + "\nrss_huge 0\ntotal_cache " + Bytes(totalCache) + "\ntotal_rss " +
         Bytes(totalRss) + "\n";
}

struct Case {
  const char* what;
  std::string groups;                         // the process's list of groups
  std::map<std::string, std::string> files;   // under the mount
  std::uint64_t machine;
  std::uint64_t room;
};

TEST(MemoryRoom, TheLeastRoomOverTheGroupAndItsParentsLessAnonymousMemory) {
  const std::uint64_t machine = 16384 * MB;
  const std::string v1None = "9223372036854771712";
  const Case cases[] = {
      {"no group with memory control", "0::/\n1:cpu:/a\n", {{"cgroup.controllers", "cpu memory"}}, machine, kNone},
      {"no limit anywhere", "0::/a/b\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", "max\n"}, {"a/b/memory.max", "max\n"},
        {"a/b/memory.stat", Stat2(500 * MB, 0)}},
       machine, kNone},
      {"the group's limit less its anonymous memory; page cache does not count", "0::/a/b\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", "max\n"}, {"a/b/memory.max", Bytes(200 * MB)},
        {"a/b/memory.stat", Stat2(50 * MB, 900 * MB)}},
       machine, 150 * MB},
      {"a parent with a higher limit but less left decides", "0::/a/b\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", Bytes(400 * MB)}, {"a/memory.stat", Stat2(350 * MB, 0)},
        {"a/b/memory.max", Bytes(300 * MB)}, {"a/b/memory.stat", Stat2(10 * MB, 0)}},
       machine, 50 * MB},
      {"the group decides when its parent has more left", "0::/a/b\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", Bytes(1024 * MB)}, {"a/memory.stat", Stat2(100 * MB, 0)},
        {"a/b/memory.max", Bytes(300 * MB)}, {"a/b/memory.stat", Stat2(80 * MB, 0)}},
       machine, 220 * MB},
      {"anonymous memory past the limit leaves nothing", "0::/a\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", Bytes(100 * MB)}, {"a/memory.stat", Stat2(120 * MB, 0)}},
       machine, 0},
      {"a group without its statistics: the whole limit", "0::/a\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", Bytes(100 * MB)}}, machine, 100 * MB},
      {"a limit at or above the machine's memory is none", "0::/a\n",
       {{"cgroup.controllers", ""}, {"a/memory.max", Bytes(machine)}, {"a/memory.stat", Stat2(10 * MB, 0)}},
       machine, kNone},
      {"version 1: the anonymous memory of the group with those below it", "4:memory:/x/y\n0::/\n",
       {{"memory/memory.limit_in_bytes", v1None}, {"memory/x/memory.limit_in_bytes", Bytes(100 * MB)},
        {"memory/x/memory.stat", Stat1(1 * MB, 30 * MB, 900 * MB)},
        {"memory/x/y/memory.limit_in_bytes", v1None}, {"memory/x/y/memory.stat", Stat1(2 * MB, 2 * MB, 0)}},
       machine, 70 * MB},
      {"version 1 and 2 side by side: version 2 in its own folder", "4:memory:/x\n0::/g\n",
       {{"memory/x/memory.limit_in_bytes", Bytes(500 * MB)}, {"memory/x/memory.stat", Stat1(0, 100 * MB, 0)},
        {"unified/cgroup.controllers", ""}, {"unified/g/memory.max", Bytes(300 * MB)},
        {"unified/g/memory.stat", Stat2(250 * MB, 0)}},
       machine, 50 * MB},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path mount = testsupport::Root() / "cgroups" / std::to_string(++n);
    for (const auto& [name, text] : c.files) testsupport::WriteFile(mount / name, text);
    const fs::path list = testsupport::WriteFile(mount.parent_path() / (std::to_string(n) + ".list"), c.groups);
    EXPECT_EQ(winplat::ControlGroupMemoryRoom(list, mount, c.machine), c.room);
  }
  // No list of groups (no /proc): no limit known.
  EXPECT_EQ(winplat::ControlGroupMemoryRoom(testsupport::Root() / "missing", testsupport::Root(), machine), kNone);
}

}  // namespace
