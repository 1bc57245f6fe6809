// Runs a helper program as a real second process of the test's handheld (it
// inherits HALCYON_DEVICE) and waits for it with a bound, so a stuck child
// fails the test instead of hanging it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace hdk::testing {

class ChildProcess {
 public:
  // With outputFile, the child's standard output goes to that file.
  // `environment` ("NAME=value") sets variables for the child alone: changing
  // this process's own environment would race with its other threads that
  // start programs.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& outputFile = {}, const std::vector<std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  struct Outcome {
    bool exited = false;  // false: ended by a signal (or still running at the time-out)
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
  };
  // Waits up to the bound; a child still running then is killed and reported.
  Outcome wait(std::chrono::milliseconds bound = std::chrono::seconds(90));
  pid_t pid() const { return pid_; }

  // Runs a program to its end.
  static Outcome run(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::milliseconds bound = std::chrono::seconds(90), const std::string& outputFile = {});

 private:
  pid_t pid_ = -1;
};

}  // namespace hdk::testing
