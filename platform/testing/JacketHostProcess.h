// The simulated jacket hosted by a device-manager process of its own (the
// hdk-test-jacket-host program), for tests of code that reaches the jacket
// from another process of the handheld. The slot starts empty; command()
// sends one of the program's commands and waits (bounded) for its answer.
#pragma once

#include <sys/types.h>

#include <string>

namespace hdk::testing {

class JacketHostProcess {
 public:
  // Starts the host with the handheld of HALCYON_DEVICE; ready() tells
  // whether it came up.
  JacketHostProcess(const std::string& hostProgram, const std::string& hostutilLibrary);
  ~JacketHostProcess();
  JacketHostProcess(const JacketHostProcess&) = delete;
  JacketHostProcess& operator=(const JacketHostProcess&) = delete;

  bool ready() const { return ready_; }
  // "jacket", "foreign", "flat", "unreadable", "remove", "suspend", "resume", "unhost".
  bool command(const std::string& line);

 private:
  std::string readLine();

  pid_t pid_ = -1;
  int toHost_ = -1, fromHost_ = -1;
  std::string buffered_;
  bool ready_ = false;
};

}  // namespace hdk::testing
