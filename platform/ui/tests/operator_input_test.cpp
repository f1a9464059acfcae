// Where the operator's lines are read from: a pipe or a file as they come, a
// terminal only while this process is its foreground job, and the end of the
// input told from a read that failed for the moment.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "winplat/messages.h"

namespace {

using winplat::ReadOperatorInput;
using winplat::TerminalInForeground;

// A pseudo-terminal: `master` is the terminal window's side, `slave` the program's.
struct PseudoTerminal {
  int master = -1, slave = -1;
  std::string name;

  bool Open() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
    return slave >= 0;
  }
  ~PseudoTerminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

// Reads until something or the end comes (the terminal passes a typed line on
// in its own time).
long ReadSome(int fd, char* buffer, std::size_t size) {
  long n = 0;
  for (int i = 0; i < 500 && (n = ReadOperatorInput(fd, buffer, size)) == 0; ++i) usleep(10000);
  return n;
}

TEST(OperatorInput, APipeIsReadAsItComesUntilItsWriterHasGone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char buffer[16];
  EXPECT_TRUE(TerminalInForeground(fds[0]));
  EXPECT_EQ(ReadOperatorInput(fds[0], buffer, sizeof buffer), 0) << "nothing written yet";
  ASSERT_EQ(write(fds[1], "quit\n", 5), 5);
  EXPECT_EQ(ReadOperatorInput(fds[0], buffer, sizeof buffer), 5);
  close(fds[1]);
  EXPECT_EQ(ReadOperatorInput(fds[0], buffer, sizeof buffer), -1);
  close(fds[0]);
}

// The terminal window closed: each read fails from then on, which is the end
// of the input, not a read to try again (a loop that tried would spin).
TEST(OperatorInput, ATerminalWhoseWindowClosedEndsTheInput) {
  PseudoTerminal t;
  ASSERT_TRUE(t.Open());
  ASSERT_EQ(write(t.master, "help\n", 5), 5);
  char buffer[16];
  EXPECT_EQ(ReadSome(t.slave, buffer, sizeof buffer), 5);
  close(t.master);
  t.master = -1;
  EXPECT_EQ(ReadOperatorInput(t.slave, buffer, sizeof buffer), -1);
}

// In a session of its own on the terminal: a job of a group of its own is in
// the background until the terminal is handed to it. In the background a typed
// line is left where it is (nothing reads it and the job is not stopped); in
// front the line is read. Exit status: the first step that went wrong, 0 none.
int BackgroundJob(int tty, int ready, int go) {
  char buffer[16];
  if (TerminalInForeground(tty)) return 11;
  if (ReadOperatorInput(tty, buffer, sizeof buffer) != 0) return 12;
  char byte = 1;
  if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 1) return 13;
  if (!TerminalInForeground(tty)) return 14;
  return ReadSome(tty, buffer, sizeof buffer) == 5 ? 0 : 15;
}

int Session(const PseudoTerminal& t) {
  alarm(60);  // a step that hangs ends the run rather than the test binary
  if (setsid() < 0) return 1;
  const int tty = open(t.name.c_str(), O_RDWR);
  if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) return 2;
  if (write(t.master, "line\n", 5) != 5) return 3;
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return 4;
  const pid_t job = fork();
  if (job == 0) {
    alarm(60);
    setpgid(0, 0);
    close(ready[0]);
    close(go[1]);
    _exit(BackgroundJob(tty, ready[1], go[0]));
  }
  setpgid(job, job);
  close(ready[1]);
  close(go[0]);
  char byte = 0;
  if (read(ready[0], &byte, 1) != 1) return 5;
  if (tcsetpgrp(tty, job) != 0) return 6;  // as a shell's fg does
  if (write(go[1], &byte, 1) != 1) return 7;
  int status = 0;
  if (waitpid(job, &status, 0) != job) return 8;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 9;
}

TEST(OperatorInput, AJobInTheBackgroundOfItsTerminalReadsItOnlyOnceInFront) {
  PseudoTerminal t;
  ASSERT_TRUE(t.Open());
  const pid_t session = fork();
  ASSERT_GE(session, 0);
  if (session == 0) _exit(Session(t));
  int status = 0;
  ASSERT_EQ(waitpid(session, &status, 0), session);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " went wrong";
}

}  // namespace
