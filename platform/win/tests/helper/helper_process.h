#pragma once
// The tests' second process (winplat_sync_helper, built beside the test
// program), started with exec, its standard input and output on pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testhelper {

namespace fs = std::filesystem;

class Helper {
 public:
  explicit Helper(std::vector<std::string> args, const std::string& root = "") {
    // Built beside the test program.
    std::string exe = (fs::read_symlink("/proc/self/exe").parent_path() / "winplat_sync_helper").string();
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (root.empty() || std::strncmp(*e, "FIELDRAY_ROOT=", 14) != 0) env.emplace_back(*e);
    if (!root.empty()) env.push_back("FIELDRAY_ROOT=" + root);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (rc != 0) throw std::runtime_error("cannot start " + exe);
  }
  ~Helper() {
    if (toChild_ >= 0) ::close(toChild_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(fromChild_);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // The next line of output; empty when none comes within `ms`.
  std::string ReadLine(int ms = 20000) {
    std::string line;
    for (;;) {
      pollfd p{fromChild_, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return std::string();
      char c;
      if (::read(fromChild_, &c, 1) != 1) return line;
      if (c == '\n') return line;
      line += c;
    }
  }
  // True when the helper says nothing for `ms` (it is blocked).
  bool SilentFor(int ms) {
    pollfd p{fromChild_, POLLIN, 0};
    return ::poll(&p, 1, ms) == 0;
  }
  void KillHard() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Closes its input (a holder then lets go) and returns its exit code.
  int Finish() {
    ::close(toChild_);
    toChild_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace testhelper
