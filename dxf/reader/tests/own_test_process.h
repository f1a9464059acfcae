#pragma once
// This test binary started again for one of its disabled tests, in a process
// of its own whose heap holds nothing of the starting one's.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace readertest {

// What such a start runs: made before a fork, so that the child only starts it.
class OwnTestProcess {
 public:
  // `test` is the disabled test's full name; the environment is this
  // process's without the variables whose names start with one of `drop`,
  // then `add`.
  OwnTestProcess(const std::string& test, std::initializer_list<std::string_view> drop, std::vector<std::string> add)
      : args_{std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
              "--gtest_filter=" + test} {
    for (char** e = environ; *e; ++e) {
      const std::string_view entry = *e;
      bool dropped = false;
      for (std::string_view prefix : drop) dropped = dropped || entry.substr(0, prefix.size()) == prefix;
      if (!dropped) env_.emplace_back(entry);
    }
    for (std::string& entry : add) env_.push_back(std::move(entry));
    for (std::string& arg : args_) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
    for (std::string& entry : env_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
  }

  // In the child of a fork: its standard output to /dev/null, then the test.
  // Ends the child with 91 when the test cannot start.
  [[noreturn]] void Exec() {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    execve(argv_[0], argv_.data(), envp_.data());
    _exit(91);
  }

 private:
  std::vector<std::string> args_;
  std::vector<std::string> env_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

}  // namespace readertest
