// The memory of a read: a drawing of tens of megabytes, read in a process of
// its own with its blocks on disk, peaks at about its own size more than a
// small drawing's read does, not at a multiple of it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../block_spool.h"
#include "drawing_text.h"
#include "own_test_process.h"
#include "reader_fixture.h"

using namespace readertest;
namespace fs = std::filesystem;

namespace {

// A drawing of `blocks` blocks of `lines` lines each, none placed, then one
// line of its own: the blocks go to disk, the line is what the read builds.
void WriteDrawing(const fs::path& path, int blocks, int lines) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << Pairs({"0", "SECTION", "2", "BLOCKS"});
  for (int b = 0; b < blocks; ++b) {
    out << Pairs({"0", "BLOCK", "8", "0", "2", "B" + std::to_string(b), "70", "0", "10", "0", "20", "0"});
    for (int i = 0; i < lines; ++i)
      out << LineEntity("0", std::to_string(i) + ".25", "1.5", std::to_string(i + 1) + ".75", "2.5");
    out << Pairs({"0", "ENDBLK", "8", "0"});
  }
  out << Pairs({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) << LineEntity("0", "-7", "-8", "9", "10")
      << Pairs({"0", "ENDSEC", "0", "EOF"});
}

// The peak resident size in bytes of this test binary's
// DISABLED_ReadInAProcessOfItsOwn reading the drawing at host path `drawing`:
// run as a grandchild, so that the peak its parent reports
// (RUSAGE_CHILDREN) is that read's alone. -1 when the read failed.
long PeakOfRead(const fs::path& drawing) {
  OwnTestProcess test("ReadMemory.DISABLED_ReadInAProcessOfItsOwn", {"READ_MEMORY_"},
                      {"READ_MEMORY_DRAWING=" + drawing.string()});
  int answer[2];
  if (pipe(answer) != 0) return -1;
  const pid_t middle = fork();
  if (middle < 0) return -1;
  if (middle == 0) {
    close(answer[0]);
    long peak = -1;
    const pid_t reader = fork();
    if (reader == 0) test.Exec();
    int status = 0;
    rusage usage{};
    if (reader > 0 && waitpid(reader, &status, 0) == reader && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        getrusage(RUSAGE_CHILDREN, &usage) == 0)
      peak = usage.ru_maxrss * 1024L;
    _exit(write(answer[1], &peak, sizeof peak) == sizeof peak ? 0 : 1);
  }
  close(answer[1]);
  long peak = -1;
  if (read(answer[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(answer[0]);
  int status = 0;
  waitpid(middle, &status, 0);
  return peak;
}

class ReadMemory : public ReaderTest {};

}  // namespace

// The read of the test below, in the process it starts: the drawing named
// through the host's drive, its blocks straight to disk.
TEST_F(ReadMemory, DISABLED_ReadInAProcessOfItsOwn) {
  const char* drawing = std::getenv("READ_MEMORY_DRAWING");
  if (!drawing) GTEST_SKIP() << "started by ABigDrawingPeaksNearItsOwnSize";
  kelvane::BlockSpool::SetMemoryAllowance(0);
  dxf->reader.Yield = [] {};
  std::string name = std::string("Z:") + drawing;
  for (char& c : name)
    if (c == '/') c = '\\';
  ASSERT_TRUE(Load(name));
  // Read to its end: the one line after the blocks is there.
  ASSERT_EQ(db().LineCount, 1);
  EXPECT_EQ(db().LineTable(1).X2, 9.0f);
}

TEST_F(ReadMemory, ABigDrawingPeaksNearItsOwnSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow and quarantine are no measure of a read's memory";
#endif
  const fs::path folder = testsupport::Root() / "memory";
  WriteDrawing(folder / "small.dxf", 1, 10);
  WriteDrawing(folder / "big.dxf", 20, 40000);  // some 40 MB
  const auto size = static_cast<long>(fs::file_size(folder / "big.dxf"));
  ASSERT_GT(size, 30L << 20);
  const long small = PeakOfRead(folder / "small.dxf");
  const long big = PeakOfRead(folder / "big.dxf");
  fs::remove_all(folder);
  ASSERT_GT(small, 0) << "the small drawing's read failed";
  ASSERT_GT(big, 0) << "the big drawing's read failed";
  // The file's bytes once, and room to spare: a read that grows its buffer in
  // steps, or copies it, peaks at 1.5 times the file's size or more.
  EXPECT_LT(big - small, size + size / 4) << "peak " << big << " bytes against " << small << " for a file of " << size;
}
