// The kernel tests' second process: the helper program started with pipes on
// its stdin and stdout, read line by line with generous bounds so that a lost
// helper fails the test instead of hanging it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class HelperProcess {
 public:
  // Starts the helper with `args`; `environment` entries ("NAME=value") are
  // added to (or replace) this process's environment.
  explicit HelperProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  // The next line of output without its newline; empty at end of output or
  // after 60 s.
  std::string readLine();
  // Sends one line to the helper's stdin; false when the helper no longer reads.
  bool writeLine(const std::string& line);
  // Lets a helper waiting for the test go on.
  void closeInput();
  // The exit code, or -1 when the helper did not end within 60 s or died by a signal.
  int wait();
  // SIGKILL and reap.
  void kill();
  // SIGKILL only: the helper stays a zombie until the destructor reaps it.
  void sendKill();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
  bool reaped_ = false;
};
