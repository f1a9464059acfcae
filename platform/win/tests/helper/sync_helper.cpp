// A second process for the machine-wide lock and shared block tests. It runs
// one command, reports each step as a line on standard output and, where it
// holds something, waits until its standard input closes (or it is killed).
//   hold-mutex NAME           take the mutex, "locked", wait
//   take-mutex NAME           "waiting", take the mutex (blocking), "locked", exit
//   try-mutex NAME            "1" or "0" from a try, exit
//   hold-mutex-child NAME fork|exec   take the mutex, start a child that
//                             idles, "locked <child pid>", wait
//   idle                      wait
//   block-add NAME            map the block (4 fields), increment field 0,
//                             print the new value, wait
//   board-dmx CHANNEL VALUE   sets a DMX output channel of the ISA board at
//                             0x300, "done", exit
//   board-cut MUTEX receiving|replying   take the mutex, leave the ISA board
//                             at 0x300 mid-command (its command half sent, or
//                             its reply half read), "cut", wait, end so
//   board-churn ROWS FIRST    rewrites the board's display state over and
//                             over (a parameter, ROWS grid rows, an update),
//                             every value of a round the round's number (from
//                             FIRST on); "writing" after the first; until killed
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../../../hw/tests/board_test_util.h"
#include "winplat/hw/ports.h"
#include "winplat/sync.h"

extern char** environ;

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void WaitForStdinClose() {
  char c;
  while (::read(0, &c, 1) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string cmd = argv[1];
  if (cmd == "idle") {
    for (;;) ::pause();
  }
  if (argc < 3) return 2;
  std::string name = argv[2];
  if (cmd == "board-dmx" && argc >= 4) {
    const auto channel = static_cast<std::uint32_t>(std::stoul(name));
    const auto value = static_cast<std::uint32_t>(std::stoul(argv[3]));
    const auto reply = boardtest::IsaCommand(0x300, 208, boardtest::Longs({channel, value}));
    Say(boardtest::LongAt(reply, 0) == 0 ? "done" : "refused");
    return 0;
  }
  if (cmd == "board-cut" && argc >= 4) {
    winplat::NamedMutex m(name);
    m.Lock();
    const bool replying = std::strcmp(argv[3], "replying") == 0;
    winplat::hw::Outp(0x300, 0);
    winplat::hw::Outp(0x300, 50);  // the board's dates, 16 bytes of reply
    if (replying) {
      winplat::hw::Outp(0x304, 0);
      for (int taken = 0, looks = 0; taken < 3 && looks < 1000; ++looks) {
        if (winplat::hw::Inp(0x304) & winplat::hw::kIsaReplyEmpty) continue;
        winplat::hw::Inp(0x300);
        ++taken;
      }
    }
    Say("cut");
    WaitForStdinClose();
    return 0;
  }
  if (cmd == "board-churn" && argc >= 4) {
    const int rows = std::stoi(name);
    const auto first = static_cast<std::uint32_t>(std::stoul(argv[3]));
    for (std::uint32_t round = first;; ++round) {
      boardtest::IsaCommand(0x300, 39, boardtest::Longs({round, round, round, round, round}));
      for (int row = 0; row < rows; ++row) {
        std::vector<std::uint8_t> ops = boardtest::Longs({1, static_cast<std::uint32_t>(row)});
        for (int i = 0; i < 130; ++i) {
          ops.push_back(static_cast<std::uint8_t>(round >> 8));
          ops.push_back(static_cast<std::uint8_t>(round));
        }
        boardtest::IsaCommand(0x300, 121, ops);
      }
      boardtest::IsaCommand(0x300, 34, {});
      if (round == first) Say("writing");
    }
  }
  if (cmd == "hold-mutex") {
    winplat::NamedMutex m(name);
    m.Lock();
    Say("locked");
    WaitForStdinClose();
    m.Unlock();
    return 0;
  }
  if (cmd == "take-mutex") {
    winplat::NamedMutex m(name);
    Say("waiting");
    m.Lock();
    Say("locked");
    m.Unlock();
    return 0;
  }
  if (cmd == "try-mutex") {
    winplat::NamedMutex m(name);
    bool got = m.TryLock();
    Say(got ? "1" : "0");
    if (got) m.Unlock();
    return 0;
  }
  if (cmd == "hold-mutex-child" && argc >= 4) {
    winplat::NamedMutex m(name);
    m.Lock();
    pid_t child = -1;
    if (std::strcmp(argv[3], "fork") == 0) {
      // The child reports once fork has returned in it (its fork handlers ran).
      int ready[2];
      if (::pipe(ready) != 0) return 3;
      child = ::fork();
      if (child == 0) {
        ::close(ready[0]);
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) _exit(3);
        for (;;) ::pause();
      }
      ::close(ready[1]);
      char c;
      if (::read(ready[0], &c, 1) != 1) return 3;
      ::close(ready[0]);
    } else {
      char idle[] = "idle";
      char* args[] = {argv[0], idle, nullptr};
      // Standard streams stay with the parent's pipes only for the parent.
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
      if (posix_spawn(&child, argv[0], &actions, nullptr, args, environ) != 0) child = -1;
      posix_spawn_file_actions_destroy(&actions);
    }
    Say("locked " + std::to_string(child));
    WaitForStdinClose();
    return 0;
  }
  if (cmd == "block-add") {
    winplat::SharedBlock block(name, 4);
    Say(std::to_string(block.Increment(0)));
    WaitForStdinClose();
    return 0;
  }
  return 2;
}
