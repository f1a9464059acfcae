// Block files under limits: a read in a process whose address space is
// limited keeps its blocks on disk, or ends with its error, and the process
// goes on; the allowance is a quarter of the room left under an address-space
// limit and in a control group; a folder that cannot be made is named with
// the reason; a read with its blocks on disk costs system calls in step with
// its blocks.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../block_spool.h"
#include "drawing_text.h"
#include "own_test_process.h"
#include "reader_fixture.h"
#include "winplat/memory_room.h"
#include "winplat/paths.h"

using namespace readertest;
namespace fs = std::filesystem;

namespace {

// `blocks` blocks of sixteen texts of 90 characters, some 2 KB each; the
// first is placed.
std::string TextBlocks(int blocks) {
  const std::string words(90, 'w');
  std::string defs;
  for (int b = 0; b < blocks; ++b) {
    std::string body;
    for (int i = 0; i < 16; ++i) body += Pairs({"0", "TEXT", "8", "0", "10", std::to_string(i), "20", "0", "40", "1", "1", words});
    defs += Block("T" + std::to_string(b), "0", "0", body);
  }
  return Drawing(defs, Pairs({"0", "INSERT", "8", "0", "2", "T0", "10", "0", "20", "0"}));
}

// `blocks` blocks of five lines, each placed once.
std::string FiveLineBlocks(int blocks) {
  std::string defs, entities;
  for (int b = 0; b < blocks; ++b) {
    std::string body;
    for (int i = 0; i < 5; ++i) body += LineEntity("0", "0", std::to_string(i), "9", std::to_string(i + 1));
    defs += Block("B" + std::to_string(b), "0", "0", body);
    entities += Pairs({"0", "INSERT", "8", "0", "2", "B" + std::to_string(b), "10", std::to_string(b), "20", "0"});
  }
  return Drawing(defs, entities);
}

// Block-file folders in the temporary folder.
int BlockFolders() {
  int found = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(winplat::HostPath("C:\\TEMP"), ec))
    if (e.path().filename().string().rfind("KLV", 0) == 0) ++found;
  return found;
}

// Bytes of address space this process has mapped.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Runs this test binary's DISABLED_ReadInAProcessOfItsOwn in a process of
// its own, whose heap holds nothing of this one's, to read the drawing at
// host path `path` with `room` bytes of address space to spare and FIELDRAY_BLOCK_MEMORY
// as given (nullptr: unset): its exit status, or 128 + the signal that ended it.
int ReadInAProcessOfItsOwn(const fs::path& path, std::uint64_t room, const char* allowance) {
  std::vector<std::string> add = {"BLOCK_LIMITS_DRAWING=" + path.string(), "BLOCK_LIMITS_ROOM=" + std::to_string(room)};
  if (allowance) add.push_back("FIELDRAY_BLOCK_MEMORY=" + std::string(allowance));
  OwnTestProcess test("BlockFilesUnderLimits.DISABLED_ReadInAProcessOfItsOwn", {"FIELDRAY_BLOCK_MEMORY=", "BLOCK_LIMITS_"},
                      std::move(add));
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) test.Exec();
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What a read in a child came to.
enum ReadEnd { kOnDisk = 0, kInMemory = 1, kOutOfMemory = 2, kOtherError = 3 };

class BlockFilesUnderLimits : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    kelvane::BlockSpool::SetMemoryAllowance(-1);
  }

  // Reads `path`: where its blocks were, or how it failed (`texts` texts placed, or it failed).
  ReadEnd Read(const std::string& path, std::int32_t texts) {
    bool onDisk = false;
    dxf->reader.Yield = [&] { onDisk = onDisk || (dxf->reader.BlockFiles && !dxf->reader.BlockFiles->InMemory()); };
    try {
      if (!Load(path) || db().TextCount != texts) return kOtherError;
    } catch (const winplat::AutomationError& e) {
      if (e.Description().find("Out of memory") != std::string::npos) return kOutOfMemory;
      std::fprintf(stderr, "%s\n", e.Description().c_str());
      return kOtherError;
    }
    return onDisk ? kOnDisk : kInMemory;
  }
};

// The read of the test below, in the process it starts.
TEST_F(BlockFilesUnderLimits, DISABLED_ReadInAProcessOfItsOwn) {
  const char* drawing = std::getenv("BLOCK_LIMITS_DRAWING");
  const char* room = std::getenv("BLOCK_LIMITS_ROOM");
  if (!drawing || !room) GTEST_SKIP() << "started by UnderAnAddressSpaceLimit...";
  // Into this process's own machine root, without passing through its memory.
  fs::create_directories(testsupport::Root() / "C" / "dxf");
  fs::copy_file(drawing, testsupport::Root() / "C" / "dxf" / "texts.dxf");
  const rlim_t limit = AddressSpaceInUse() + std::strtoull(room, nullptr, 10);
  const rlimit space{limit, limit};
  if (setrlimit(RLIMIT_AS, &space) != 0) _exit(90);
  _exit(Read("C:\\dxf\\texts.dxf", 16));
}

TEST_F(BlockFilesUnderLimits, UnderAnAddressSpaceLimitTheBlocksGoToDiskAndTheProcessGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit here";
#endif
  // Some 10 MB of block files from a drawing of 8 MB.
  const fs::path path = testsupport::WriteFile(testsupport::Root() / "limits" / "texts.dxf", TextBlocks(4000));
  const std::uint64_t room = std::uint64_t{16} << 20;
  // The default allowance, a quarter of the room left: the blocks pass it.
  EXPECT_EQ(ReadInAProcessOfItsOwn(path, room, nullptr), kOnDisk);
  // An allowance above the limit: memory runs out, and the blocks go to disk
  // or the read ends with its error; never an abort.
  const int end = ReadInAProcessOfItsOwn(path, room, "1000000000");
  EXPECT_TRUE(end == kOnDisk || end == kOutOfMemory) << end;
  EXPECT_EQ(BlockFolders(), 0);
}

// What a child wrote to a pipe until it ended, and whether it ended well.
struct ChildSaid {
  std::string text;
  int status = -1;  // exit status, or 128 + the signal that ended it
};

// Runs `body` in a child process; its answer comes back through a pipe.
ChildSaid RunInChild(const std::function<std::string()>& body) {
  ChildSaid said;
  int out[2];
  if (pipe(out) != 0) return said;
  const pid_t child = fork();
  if (child < 0) return said;
  if (child == 0) {
    close(out[0]);
    const std::string text = body();
    const bool written = write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 1);
  }
  close(out[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child) said.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return said;
}

// Makes `host` a read-only file system for this process alone (a mount
// namespace of its own, in a user namespace where this user may not make one
// otherwise); false when this system allows neither.
bool MountReadOnly(const fs::path& host) {
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " + uid + " 1";
    std::ofstream("/proc/self/gid_map") << "0 " + gid + " 1";
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", host.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0;
}

TEST_F(BlockFilesUnderLimits, AFolderThatCannotBeMadeIsNamedWithTheReason) {
  const fs::path temp = winplat::HostPath("C:\\TEMP");
  fs::create_directories(temp);
  const std::string path = Put("blocks.dxf", FiveLineBlocks(50));
  // Its folder made at the first block, or past a small allowance part way through.
  for (std::int64_t allowance : {0, 1000}) {
    SCOPED_TRACE("allowance " + std::to_string(allowance));
    const ChildSaid said = RunInChild([&]() -> std::string {
      if (!MountReadOnly(temp)) return "no namespace";
      kelvane::BlockSpool::SetMemoryAllowance(allowance);
      dxf->reader.Yield = [] {};
      return LoadError(path);
    });
    if (said.text == "no namespace") GTEST_SKIP() << "no mount namespace to be had here for a read-only folder";
    ASSERT_EQ(said.status, 0);
    EXPECT_TRUE(std::regex_search(said.text, std::regex(R"(\nC:\\TEMP\\KLV[0-9A-F]{16}: Read-only file system\r\n)")))
        << said.text;
  }
  EXPECT_EQ(BlockFolders(), 0);
}

// The allowance in a child whose address space is limited to what it has
// mapped and `room` more, before and after it maps `used` bytes of it.
TEST_F(BlockFilesUnderLimits, UnderAnAddressSpaceLimitTheAllowanceIsAQuarterOfTheRoomLeft) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit here";
#endif
  constexpr std::uint64_t MB = std::uint64_t{1} << 20;
  const std::uint64_t room = 512 * MB, used = 256 * MB;
  if (winplat::ControlGroupMemoryRoom("/proc/self/cgroup", "/sys/fs/cgroup", winplat::MachineMemoryBytes()) < 2 * room)
    GTEST_SKIP() << "this process's control group leaves it less room than the limit tried here";
  const ChildSaid said = RunInChild([&] {
    unsetenv("FIELDRAY_BLOCK_MEMORY");
    kelvane::BlockSpool::SetMemoryAllowance(-1);
    const rlim_t limit = AddressSpaceInUse() + room;
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) return std::string("no limit");
    const std::uint64_t before = kelvane::BlockSpool::MemoryAllowance();
    void* block = mmap(nullptr, used, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return std::string("no map");
    const std::uint64_t after = kelvane::BlockSpool::MemoryAllowance();
    return std::to_string(before) + " " + std::to_string(after);
  });
  ASSERT_EQ(said.status, 0);
  std::uint64_t before = 0, after = 0;
  ASSERT_EQ(std::sscanf(said.text.c_str(), "%lu %lu", &before, &after), 2) << said.text;
  // What else the child maps on the way (its reading of the limits) is small.
  const std::uint64_t slack = 8 * MB;
  EXPECT_LE(before, room / 4);
  EXPECT_GE(before, room / 4 - slack);
  EXPECT_LE(after, (room - used) / 4);
  EXPECT_GE(after, (room - used) / 4 - slack);
}

// The report of the test below, from the process it starts in a control group.
TEST_F(BlockFilesUnderLimits, DISABLED_AllowanceInAGroup) {
  const char* report = std::getenv("BLOCK_LIMITS_REPORT");
  if (!report) GTEST_SKIP() << "started by InAControlGroup...";
  kelvane::BlockSpool::SetMemoryAllowance(-1);
  constexpr std::size_t MB = std::size_t{1} << 20;
  // Anonymous memory of its own, then as much page cache from a file read.
  std::vector<char> held(96 * MB, 'x');
  auto anon = [] {
    std::ifstream status("/proc/self/status");
    std::uint64_t kb = 0;
    for (std::string word; status >> word;)
      if (word == "RssAnon:" && status >> kb) break;
    return kb * 1024;
  };
  const std::uint64_t rssAnon = anon();
  const std::uint64_t withAnon = kelvane::BlockSpool::MemoryAllowance();
  const fs::path cached = testsupport::WriteFile(testsupport::Root() / "cached.bin", std::string(96 * MB, 'c'));
  std::ifstream(cached, std::ios::binary).ignore(static_cast<std::streamsize>(200 * MB));
  const std::uint64_t withCache = kelvane::BlockSpool::MemoryAllowance();
  std::ofstream(report) << rssAnon << " " << withAnon << " " << withCache << " " << held[held.size() / 2];
}

TEST_F(BlockFilesUnderLimits, InAControlGroupTheAllowanceIsAQuarterOfTheLimitLessAnonymousMemory) {
  // A group of its own comes from the user's service manager, where there is one.
  constexpr std::uint64_t MB = std::uint64_t{1} << 20;
  const std::uint64_t limit = 400 * MB;
  const fs::path report = testsupport::Root() / "group-report.txt";
  const ChildSaid said = RunInChild([&] {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1), dup2(quiet, 2);
    setenv("BLOCK_LIMITS_REPORT", report.c_str(), 1);
    unsetenv("FIELDRAY_BLOCK_MEMORY");
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string max = "MemoryMax=" + std::to_string(limit);
    std::vector<std::string> args = {"systemd-run", "--user", "--scope", "--quiet", "-p", max, "--", self,
                                     "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=BlockFilesUnderLimits.DISABLED_AllowanceInAGroup"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    return std::string();
  });
  std::uint64_t rssAnon = 0, withAnon = 0, withCache = 0;
  if (std::sscanf(testsupport::ReadFile(report).c_str(), "%lu %lu %lu", &rssAnon, &withAnon, &withCache) != 3)
    GTEST_SKIP() << "no control group to be had from systemd-run --user --scope here (status " << said.status << ")";
  if (withAnon > limit / 4) GTEST_SKIP() << "systemd-run made a group without its memory limit here";
  // The group holds the child alone: its anonymous memory is the group's.
  const std::uint64_t expected = (limit - rssAnon) / 4, slack = 4 * MB;
  EXPECT_GE(rssAnon, 96 * MB);
  EXPECT_NEAR(static_cast<double>(withAnon), static_cast<double>(expected), static_cast<double>(slack));
  // Page cache is given back under pressure: it takes nothing from the allowance.
  EXPECT_NEAR(static_cast<double>(withCache), static_cast<double>(withAnon), static_cast<double>(slack));
}

// The system calls a child made running `body`, and how many of them read a
// folder's entries; counted by tracing it.
struct SystemCalls {
  long all = 0;
  long listings = 0;
  bool traced = false;  // false when no process may trace its child here
  bool ok = false;      // `body` answered true
};

SystemCalls SystemCallsOf(const std::function<bool()>& body) {
  SystemCalls calls;
  const pid_t child = fork();
  if (child < 0) return calls;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return calls;
  if (!WIFSTOPPED(status)) return calls;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  calls.traced = true;
  int pass = 0;  // a signal to hand on
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pass) != 0) break;
    pass = 0;
    if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY)
      continue;
    ++calls.all;
    if (info.entry.nr == SYS_getdents64) ++calls.listings;
  }
  if (!WIFEXITED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  calls.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return calls;
}

TEST_F(BlockFilesUnderLimits, OnDiskTheSystemCallsGrowInStepWithTheBlocks) {
  const std::string small = Put("b1000.dxf", FiveLineBlocks(1000));
  const std::string large = Put("b4000.dxf", FiveLineBlocks(4000));
  auto calls = [&](const std::string& path) {
    return SystemCallsOf([&] {
      kelvane::BlockSpool::SetMemoryAllowance(0);
      dxf->reader.Yield = [] {};
      return Load(path) && BlockFolders() == 0;
    });
  };
  const SystemCalls few = calls(small);
  if (!few.traced) GTEST_SKIP() << "no process may trace its child here";
  const SystemCalls many = calls(large);
  ASSERT_TRUE(few.ok && many.ok);
  ASSERT_GT(few.all, 1000);
  EXPECT_LE(static_cast<double>(many.all), 4.4 * static_cast<double>(few.all)) << few.all << " and " << many.all;
  // No folder is listed per block file: four times the blocks, hardly more
  // listings (the read's folder is read through once, to be removed).
  EXPECT_LE(many.listings, few.listings + 20) << few.listings << " and " << many.listings;
}

}  // namespace
