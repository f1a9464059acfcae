// The board's display state through its ports: parameters wait for the update,
// short operands, a damaged state file, the DMX loop-back across a reset; the
// state file kept by each process (another process's writes seen, a writer
// killed mid-write leaving a whole state) and the projection viewer's watch.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "../../win/tests/helper/helper_process.h"
#include "../board_files.h"
#include "../display_state.h"
#include "board_test_util.h"
#include "test_support.h"
#include "winplat/hw/boards.h"
#include "winplat/hw/projection.h"

using namespace winplat::hw;
using namespace boardtest;

namespace {

class DisplayBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBoardConfig("");
    ResetBoardState();
    ForceBoardProgram(BoardProgram::Operating);
  }
  static std::vector<std::uint8_t> Run(std::uint16_t code, const std::vector<std::uint8_t>& ops = {}) {
    return IsaCommand(0x300, code, ops);
  }
  static std::int32_t Error(const std::vector<std::uint8_t>& reply) { return LongAt(reply, 0); }
  static std::int32_t Result(const std::vector<std::uint8_t>& reply) { return LongAt(reply, 4); }
  static std::int32_t Dmx(std::uint32_t channel) { return Result(Run(207, Longs({channel}))); }
};

TEST_F(DisplayBoard, UpdatesTakeWhatIsPending) {
  EXPECT_EQ(Result(Run(120)), 0);
  EXPECT_EQ(Error(Run(64, Longs({7}))), 0);
  EXPECT_EQ(Result(Run(120)), 1);
  EXPECT_EQ(Error(Run(34)), 0);
  EXPECT_EQ(Result(Run(120)), 0);
  Run(60, Longs({100, 0, 0}));
  EXPECT_EQ(Result(Run(120)), 1);
  EXPECT_EQ(Error(Run(70, Longs({0}))), 0);  // the update with a value updates too
  EXPECT_EQ(Result(Run(120)), 0);
  EXPECT_EQ(Error(Run(191, Longs({9}))), 0);  // display a frame and update at once
  EXPECT_EQ(Result(Run(120)), 0);
}

TEST_F(DisplayBoard, ShortOperandsAreRefused) {
  EXPECT_EQ(Error(Run(39, Longs({1, 2, 3, 4}))), kBoardInsufficientOperands);
  EXPECT_EQ(Error(Run(121, Longs({0, 3}))), kBoardInsufficientOperands);
  EXPECT_EQ(Result(Run(120)), 0);  // nothing was kept
}

TEST_F(DisplayBoard, DamagedStateFileStartsAfresh) {
  Run(64, Longs({7}));
  Run(34);
  std::filesystem::path file = testsupport::Root() / "hw" / "isa-0300" / "display.bin";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage";
  EXPECT_EQ(Result(Run(120)), 0);
  winplat::Picture picture = ProjectionPicture(0, 64);
  ASSERT_EQ(picture.width, 64);
  for (auto c : picture.pixels) ASSERT_EQ(c & 0xFFFFFF, 0u);
  EXPECT_EQ(Error(Run(64, Longs({7}))), 0);
}

TEST_F(DisplayBoard, DmxLoopsBackAndSurvivesAReset) {
  EXPECT_EQ(Error(Run(208, Longs({12, 200}))), 0);
  Run(39, Longs({1, 2, 3, 4, 5}));
  Run(34);
  EXPECT_EQ(Error(Run(196)), 0);
  EXPECT_EQ(Result(Run(207, Longs({12}))), 200);
  EXPECT_EQ(Result(Run(120)), 0);  // the reset leaves nothing pending
  EXPECT_EQ(Error(Run(208, Longs({512, 1}))), kBoardAccessError);
}

TEST_F(DisplayBoard, AnotherProcessesWriteIsSeenAtTheNextCommand) {
  ASSERT_EQ(LongAt(Run(208, Longs({12, 100})), 0), 0);
  ASSERT_EQ(Dmx(12), 100);
  ASSERT_EQ(Dmx(12), 100);  // read from this process's copy now
  // Each write of the other process, however small and however soon, is seen.
  for (std::uint32_t value : {200u, 201u, 202u}) {
    testhelper::Helper other({"board-dmx", "12", std::to_string(value)});
    ASSERT_EQ(other.ReadLine(), "done");
    EXPECT_EQ(other.Finish(), 0);
    EXPECT_EQ(Dmx(12), static_cast<std::int32_t>(value));
  }
  // And this process's own write after them lands on theirs, not on an old copy.
  ASSERT_EQ(LongAt(Run(208, Longs({13, 7})), 0), 0);
  EXPECT_EQ(Dmx(12), 202);
  EXPECT_EQ(Dmx(13), 7);
}

// The display state as it lies on disk, read afresh.
bool StateOnDisk(winplat::hw::detail::DisplayState& state) {
  std::vector<char> bytes;
  const auto file = testsupport::Root() / "hw" / "isa-0300" / "display.bin";
  if (!winplat::hw::detail::ReadWholeFile(file, bytes) || bytes.size() != sizeof state) return false;
  std::memcpy(&state, bytes.data(), sizeof state);
  return true;
}

TEST_F(DisplayBoard, AWriterKilledMidWriteLeavesAWholeState) {
  using winplat::hw::detail::kGridNodes;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // A board whose last writer was killed mid-command is reset first (its
    // ports hold half a command); then what this process sees is its copy.
    SetUp();
    const std::uint64_t before = ProjectionSignature(0);
    const int first = 1000 * (round + 1);
    {
      testhelper::Helper writer({"board-churn", std::to_string(kGridNodes), std::to_string(first)});
      ASSERT_EQ(writer.ReadLine(), "writing");
      std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
      writer.KillHard();
    }
    winplat::hw::detail::DisplayState state;
    ASSERT_TRUE(StateOnDisk(state));
    // Every command of the writer wrote one round number into what it
    // changed: a parameter (five values), a grid row (130 values), and the
    // update took them all at once. A torn write mixes two numbers.
    const auto& pending = state.pending.slots[39];
    const auto& shown = state.shown.slots[39];
    const std::int32_t now = pending.v[0];
    ASSERT_GE(now, first);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(pending.v[static_cast<std::size_t>(i)], now);
      EXPECT_EQ(shown.v[static_cast<std::size_t>(i)], shown.v[0]);
    }
    EXPECT_TRUE(shown.v[0] == now || shown.v[0] == now - 1) << shown.v[0] << " shown, " << now << " pending";
    std::int32_t previous = now;
    for (const auto& row : state.pending.grid) {
      for (std::int16_t v : row) ASSERT_EQ(v, row[0]);
      // Rows are written in order: this round's first, then the last round's.
      EXPECT_TRUE(row[0] == previous || row[0] == now - 1);
      previous = row[0];
    }
    for (const auto& row : state.shown.grid)
      for (std::int16_t v : row) ASSERT_EQ(v, shown.v[0]);
    // The lock went with the writer, and this process reads what it left, not its old copy.
    EXPECT_GE(shown.v[0], first);
    EXPECT_NE(ProjectionSignature(0), before);
  }
}

bool Readable(const ProjectionWatch& watch) {
  pollfd p{watch.Descriptor(), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

TEST_F(DisplayBoard, AProjectionWatchWakesAtTheBoardsFilesNotAtTheLog) {
  ASSERT_EQ(LongAt(Run(34), 0), 0);  // the board's display state is there
  ProjectionWatch watch(0);
  ASSERT_GE(watch.Descriptor(), 0);
  EXPECT_FALSE(Readable(watch));
  // Commands that only read add their lines to the command log: no wake.
  for (int i = 0; i < 20; ++i) {
    Run(120);
    Dmx(12);
  }
  EXPECT_FALSE(Readable(watch));
  // A parameter (written in place), an update (the file replaced).
  Run(39, Longs({1, 2, 3, 4, 5}));
  EXPECT_TRUE(Readable(watch));
  EXPECT_TRUE(watch.Take());
  EXPECT_FALSE(Readable(watch));
  Run(34);
  EXPECT_TRUE(watch.Take());
  // The board's folder removed and made again: the watch follows it.
  ResetBoardState();
  ForceBoardProgram(BoardProgram::Operating);
  EXPECT_TRUE(watch.Take());
  Run(120);
  watch.Take();
  Run(39, Longs({5, 4, 3, 2, 1}));
  EXPECT_TRUE(watch.Take());
}

}  // namespace
