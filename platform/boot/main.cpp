// hdk-handheld: the simulated handheld's power and reset, for a person and
// for end-to-end tests. It boots the handheld (the device manager with the
// jacket and its drivers, then the shell with its jacket manager and the
// StartUp programs) and keeps it running; a restart (PPC_REBOOT, or
// "restart" typed on its input) ends every program of the handheld and boots
// it again, counted in the handheld's log ("handheld: restart <n>").
//
//   hdk-handheld [--jacket-out] [--link]
//
// With --link every boot also starts the handheld's end of the desktop link
// (hdk-rapi-host): it is a program of the handheld like any other, so a
// restart ends it (and whatever a desktop started through it, such as the
// firmware flasher) and the next boot serves the link afresh, on the jacket
// and drivers of that boot.
// Lines on its input: "remove" / "insert" take the jacket out of the slot or
// put it in, "restart" restarts, "quit" ends the handheld. The jacket's place
// survives restarts, as a jacket stays on the handheld. A jacket disk laid out
// as a folder of the handheld goes out and comes back with the jacket.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "hdk/Device.h"
#include "hdk/DeviceLog.h"
#include "hdk/JacketManager.h"
#include "hdk/Text.h"
#include "win32/files.h"

extern char** environ;

namespace {

std::filesystem::path programFolder;

// One boot: the handheld's programs share one process group, so a restart
// ends them all, whoever started them.
struct Boot {
  pid_t group = 0;
  pid_t deviceManager = 0;
  pid_t shell = 0;
  pid_t link = 0;
};

bool servesLink = false;

pid_t spawnInGroup(const std::string& program, const std::vector<std::string>& args, pid_t group, int outFd) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, group);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : 0;
}

// Starts the device manager and waits until its drivers are loaded (its
// first line), then the shell.
bool boot(Boot& running, bool jacketIn) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  running.deviceManager = spawnInGroup((programFolder / "hdk-devmgr").string(), {jacketIn ? "--jacket" : "--jacket-out"},
                                       0, pipeFds[1]);
  close(pipeFds[1]);
  if (!running.deviceManager) {
    close(pipeFds[0]);
    return false;
  }
  running.group = running.deviceManager;
  FILE* out = fdopen(pipeFds[0], "r");
  char line[512];
  bool ready = false;
  while (!ready && std::fgets(line, sizeof line, out)) {
    std::fputs(line, stdout);
    ready = std::strncmp(line, "device manager of", 17) == 0;
  }
  std::thread([out] {
    char rest[512];
    while (std::fgets(rest, sizeof rest, out)) std::fputs(rest, stdout);
    std::fclose(out);
  }).detach();
  if (!ready) return false;
  running.shell = spawnInGroup((programFolder / "hdk-shell").string(), {}, running.group, -1);
  if (servesLink && running.shell) {
    running.link = spawnInGroup((programFolder / "hdk-rapi-host").string(), {}, running.group, -1);
    if (!running.link) return false;
  }
  return running.shell != 0;
}

// A build too large for the jacket's flash lays the jacket disk out as a
// folder of the handheld (a folder with the card attributes at the root of
// the store). The disk is on the jacket: the folder leaves the store with
// the jacket, to the run folder, and comes back when it is put in again.
// Programs holding its files keep them, as they keep a file of a card
// pulled under them.
void carryFolderDisk(bool jacketIn) {
  namespace fs = std::filesystem;
  const fs::path store = hdk::objectStoreRoot();
  const fs::path aside = hdk::deviceDirectory() / "run" / "jacket disk";
  std::error_code ignored;
  if (jacketIn) {
    for (const auto& entry : fs::directory_iterator(aside, ignored)) {
      fs::rename(entry.path(), store / entry.path().filename(), ignored);
    }
    return;
  }
  constexpr DWORD kCard = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  for (const auto& entry : fs::directory_iterator(store, ignored)) {
    const std::u16string path = u"\\" + hdk::fromUtf8(entry.path().filename().string());
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (!entry.is_directory(ignored) || attributes == INVALID_FILE_ATTRIBUTES || (attributes & kCard) != kCard) {
      continue;
    }
    fs::create_directories(aside, ignored);
    fs::rename(entry.path(), aside / entry.path().filename(), ignored);
  }
}

void shutDown(Boot& running, int signal) {
  if (running.group) killpg(running.group, signal);
  for (pid_t pid : {running.deviceManager, running.shell, running.link}) {
    if (pid) waitpid(pid, nullptr, 0);
  }
  running = Boot{};
}

}  // namespace

int main(int argc, char** argv) {
  bool jacketIn = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--jacket-out") == 0) {
      jacketIn = false;
    } else if (std::strcmp(argv[i], "--link") == 0) {
      servesLink = true;
    } else {
      std::fprintf(stderr, "usage: %s [--jacket-out] [--link]\n", argv[0]);
      return 2;
    }
  }
  programFolder = std::filesystem::canonical("/proc/self/exe").parent_path();

  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::filesystem::create_directories(hdk::deviceDirectory() / "run");
  {
    std::ofstream pidFile(hdk::hw::supervisorPidFile());
    pidFile << getpid() << "\n";
  }
  std::thread([] {
    for (std::string command; std::getline(std::cin, command);) {
      if (command == "restart") kill(getpid(), SIGHUP);
      else if (command == "remove") kill(getpid(), SIGUSR1);
      else if (command == "insert") kill(getpid(), SIGUSR2);
      else if (command == "quit") kill(getpid(), SIGTERM);
    }
  }).detach();

  if (!jacketIn) carryFolderDisk(false);
  Boot running;
  int restarts = 0;
  if (!boot(running, jacketIn)) {
    std::fprintf(stderr, "hdk-handheld: the handheld did not boot\n");
    shutDown(running, SIGKILL);
    return 1;
  }
  std::printf("booted\n");
  std::fflush(stdout);
  for (;;) {
    int signal = 0;
    sigwait(&signals, &signal);
    if (signal == SIGUSR1 || signal == SIGUSR2) {
      jacketIn = signal == SIGUSR2;
      // The disk goes before the card is seen gone, and is back before the
      // card is seen in the slot.
      carryFolderDisk(jacketIn);
      if (running.deviceManager) kill(running.deviceManager, signal);
      continue;
    }
    if (signal != SIGHUP) break;
    // A restart is a reset: nothing of the running programs is asked.
    shutDown(running, SIGKILL);
    ++restarts;
    hdk::appendDeviceLog("handheld", u"restart " + hdk::fromUtf8(std::to_string(restarts)));
    if (!boot(running, jacketIn)) {
      std::fprintf(stderr, "hdk-handheld: the handheld did not boot again\n");
      break;
    }
    std::printf("booted\n");
    std::fflush(stdout);
  }
  shutDown(running, SIGKILL);
  std::filesystem::remove(hdk::hw::supervisorPidFile());
  return 0;
}
