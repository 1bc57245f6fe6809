#include "ChildProcess.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace hdk::testing {

namespace {

// Programs and libraries carry no search path of their own: a program a
// test starts finds its libraries as the platform's process start gives
// them, in its own folder, in the handheld's \Windows, then among the
// platform's own libraries (the folder of the platform library loaded here).
std::string libraryPathFor(const std::string& program) {
  std::string path = std::filesystem::path(program).parent_path().string();
  if (const char* device = std::getenv("HALCYON_DEVICE"))
    path += ":" + (std::filesystem::path(device) / "fs" / "Windows").string();
  std::string rom;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) -> int {
        if (!info->dlpi_name) return 0;
        std::filesystem::path library(info->dlpi_name);
        if (library.filename() != "libhdkplatform.so") return 0;
        *static_cast<std::string*>(found) = library.parent_path().string();
        return 1;
      },
      &rom);
#ifdef HDK_ROM_FOLDER
  // A test built on the platform's pieces alone has no platform library loaded.
  if (rom.empty()) rom = HDK_ROM_FOLDER;
#endif
  if (!rom.empty()) path += ":" + rom;
  return "LD_LIBRARY_PATH=" + path;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& outputFile, const std::vector<std::string>& environment) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<std::string> given = environment;
  const bool pathGiven = std::any_of(given.begin(), given.end(),
                                     [](const std::string& entry) { return entry.starts_with("LD_LIBRARY_PATH="); });
  if (!pathGiven) given.push_back(libraryPathFor(program));
  std::vector<char*> envp;
  for (const std::string& entry : given) envp.push_back(const_cast<char*>(entry.c_str()));
  // Every inherited variable the child is given anew is left out.
  auto givenAnew = [&](std::string_view inherited) {
    const std::string_view name = inherited.substr(0, inherited.find('='));
    for (const std::string& own : given) {
      if (own.size() > name.size() && own.starts_with(name) && own[name.size()] == '=') return true;
    }
    return false;
  };
  for (char** entry = environ; *entry; ++entry) {
    if (!givenAnew(*entry)) envp.push_back(*entry);
  }
  envp.push_back(nullptr);
  int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

ChildProcess::Outcome ChildProcess::wait(std::chrono::milliseconds bound) {
  Outcome outcome;
  auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      outcome.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  if (WIFEXITED(status)) {
    outcome.exited = !outcome.timedOut;
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

ChildProcess::Outcome ChildProcess::run(const std::string& program, const std::vector<std::string>& args,
                                        std::chrono::milliseconds bound, const std::string& outputFile) {
  ChildProcess child(program, args, outputFile);
  return child.wait(bound);
}

}  // namespace hdk::testing
