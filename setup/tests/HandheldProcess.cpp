/*
 * Runs a supervisor as a child process whose standard input is a pipe, and steers it by writing
 * one command per line. Nothing comes back through the pipe: results are seen by rereading the
 * device's log file until a text has appeared often enough. The log and process queries are static
 * and find their device through hdk, so they need no object. Destruction asks the child to quit
 * and reaps it, by force if needed.
 */
#include "HandheldProcess.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <memory>
#include <iterator>
#include <sstream>
#include <thread>

#include "hdk/Device.h"
#include "hdk/DeviceLog.h"

extern char** environ;

// If the pipe can't be made, both members stay -1, so command() returns false and the destructor
// has nothing to end.
HandheldProcess::HandheldProcess(const std::string& supervisor, const std::vector<std::string>& args) {
  int input[2];
  if (pipe(input) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  // Without this the child would hold a write end of its own input and never see end of file.
  posix_spawn_file_actions_addclose(&actions, input[1]);
  std::vector<std::string> strings{supervisor};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings, so `strings` must not change until the spawn has
  // returned.
  for (auto& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, supervisor.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  toHandheld_ = input[1];
}

HandheldProcess::~HandheldProcess() {
  if (pid_ > 0) {
    command("quit");
    int status = 0;
    // A supervisor that does not end in a while is ended.
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop allows about 10 seconds (200 times 50 ms). If it already reaped the child, this
    // call returns -1, not 0, and no signal goes to a stale pid.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  if (toHandheld_ >= 0) close(toHandheld_);
}

// True means the whole line went into the pipe, not that the handheld has acted on it; callers
// wait for the log to show that.
bool HandheldProcess::command(const std::string& line) {
  std::string text = line + "\n";
  return toHandheld_ >= 0 && write(toHandheld_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string HandheldProcess::log() {
  std::ifstream in(hdk::deviceLogFile());
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

int HandheldProcess::countInLog(const std::string& wanted) {
  // The log names files and folders as the handheld spells them; their names
  // compare case-blind ("\\Velmor Disk" is "\\Velmor DISK" on a FAT volume).
  auto folded = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string content = folded(log()), text = folded(wanted);
  int count = 0;
  for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + text.size())) ++count;
  return count;
}

// Counts from the start of the log, so `times` includes earlier occurrences: a second install
// needs 2.
bool HandheldProcess::waitForLog(const std::string& text, int times, std::chrono::seconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (countInLog(text) < times) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

namespace {

// A file of /proc whole; empty when the process ended while it was read
// (the read then fails, and the library's stream throws for it).
std::string procFile(const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

}  // namespace

std::vector<pid_t> HandheldProcess::processesNamed(const std::string& name) {
  const std::string ours = "HALCYON_DEVICE=" + hdk::deviceDirectory().string();
  std::vector<pid_t> found;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  while (dirent* entry = proc ? readdir(proc.get()) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    // Names such as "self" convert to 0 and are skipped.
    if (pid <= 0) continue;
    const std::string folder = std::string("/proc/") + entry->d_name;
    const std::string commandLine = procFile(folder + "/cmdline");
    const std::string program = commandLine.substr(0, commandLine.find('\0'));
    if (program.find(name) == std::string::npos) continue;
    // A zombie is no running process.
    const std::string text = procFile(folder + "/stat");
    // The program name in parentheses may itself hold ")" or spaces, so the last one is sought; in
    // "12 (a) b) Z" the state letter stands two characters after it.
    const auto close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') continue;
    const std::string environment = procFile(folder + "/environ");
    for (size_t at = 0; at < environment.size();) {
      const size_t end = std::min(environment.find('\0', at), environment.size());
      // Compares the whole entry, so a device folder "/tmp/a" does not match "/tmp/ab".
      if (environment.compare(at, end - at, ours) == 0) {
        found.push_back(pid);
        break;
      }
      at = end + 1;
    }
  }
  return found;
}
