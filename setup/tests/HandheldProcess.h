// A whole simulated handheld under its supervisor (hdk-handheld): booted with
// the jacket in the slot, driven through the supervisor's input ("remove",
// "insert", "restart"), watched through the handheld's log.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class HandheldProcess {
 public:
  // `supervisor` is hdk-handheld, or a script that ends in it (given `args`).
  explicit HandheldProcess(const std::string& supervisor, const std::vector<std::string>& args = {});
  ~HandheldProcess();
  HandheldProcess(const HandheldProcess&) = delete;
  HandheldProcess& operator=(const HandheldProcess&) = delete;

  bool command(const std::string& line);
  // Waits (bounded) until the handheld's log holds `text` at least `times`
  // times; false, with the log in the test's output, when it never does.
  bool waitForLog(const std::string& text, int times = 1, std::chrono::seconds bound = std::chrono::seconds(90));
  // How often the log holds `text` now, matched case-blind.
  static int countInLog(const std::string& text);
  static std::string log();
  // The running processes of this handheld (HALCYON_DEVICE) whose program
  // file's name holds `name`.
  static std::vector<pid_t> processesNamed(const std::string& name);

 private:
  pid_t pid_ = -1;
  int toHandheld_ = -1;
};
