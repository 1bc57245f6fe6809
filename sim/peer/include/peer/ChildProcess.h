#pragma once
// A program a test starts and always ends: its standard input and output are
// pipes to the test, its errors go to a log file, and the destructor stops it
// (SIGTERM, then SIGKILL if it lingers) and reaps it.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace hdk::sim::peer {

class ChildProcess {
public:
  // Starts `argv[0]` (looked up on PATH) with `environment` added to the
  // test's own; its standard error (and output, with `outputToLog`) goes to
  // `logPath`. Throws if it cannot be started.
  // With `privateFolders` (folder -> where the program sees it), it runs in a
  // mount namespace of its own where each folder is bound over its place:
  // a daemon's fixed state folder, kept apart for the test (needs root).
  ChildProcess(std::vector<std::string> argv, const std::map<std::string, std::string>& environment,
               const std::string& logPath, bool outputToLog = false,
               const std::map<std::string, std::string>& privateFolders = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes to its standard input.
  void write(const std::string& text);
  // Reads its standard output up to the next line end, without it. Empty if
  // the program ended or nothing came within `timeout`.
  std::string readLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // True while it runs.
  bool running();
  // Stops it now; the destructor does the same.
  void stop();

private:
  int pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
};

// True if `program` is found on PATH (or is a path to an executable).
bool onPath(const std::string& program);

}  // namespace hdk::sim::peer
