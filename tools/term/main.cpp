// hdk-term PORT: a terminal on a stream device of the running handheld
// ("COM9:", "HDX2:"). Lines typed go out ending in CR, as a modem expects;
// what the device sends is printed as it comes. hdk-term --control talks to
// the simulated modem's control socket instead (the network's side: calls,
// messages; `help` lists the commands), one answer per line typed. The handheld is the one
// HALCYON_DEVICE names, else the one `tools/hdk run` lays out beside this
// build (var/device in the source tree), wherever the terminal is started.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/serial.h"

namespace {

namespace fs = std::filesystem;

// The handheld this terminal talks to.
fs::path handheldDirectory() {
  if (const char* named = std::getenv("HALCYON_DEVICE"); named != nullptr && *named != 0) return fs::absolute(named);
  // <tree>/build/<kind>/bin/hdk-term: the handheld of `tools/hdk run` is <tree>/var/device.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::absolute("var/device");
  return self.parent_path().parent_path().parent_path().parent_path() / "var" / "device";
}

// A connection to a socket in the handheld's run folder, or -1. Looks only:
// nothing is created.
int connectInRunFolder(const fs::path& handheld, const char* name) {
  const int folder = ::open((handheld / "run").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder, name);
  int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    socket = -1;
  }
  ::close(folder);
  return socket;
}

// Whether a device manager answers on the handheld's device socket.
bool deviceManagerRuns(const fs::path& handheld) {
  const int socket = connectInRunFolder(handheld, "devices.sock");
  if (socket < 0) return false;
  ::close(socket);
  return true;
}

// The modem's control socket: each line typed goes out, its answer is printed.
int controlTerminal(const fs::path& handheld) {
  const int socket = connectInRunFolder(handheld, "modem.control");
  if (socket < 0) {
    std::fprintf(stderr, "no simulated modem listens at %s\n", (handheld / "run" / "modem.control").c_str());
    return 1;
  }
  std::string line;
  std::string pending;
  while (std::getline(std::cin, line)) {
    line += '\n';
    if (::write(socket, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    while (pending.find('\n') == std::string::npos) {
      char buffer[512];
      const ssize_t n = ::read(socket, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(socket);
        return 0;
      }
      pending.append(buffer, static_cast<size_t>(n));
    }
    const size_t end = pending.find('\n');
    std::printf("%s\n", pending.substr(0, end).c_str());
    std::fflush(stdout);
    pending.erase(0, end + 1);
  }
  ::close(socket);
  return 0;
}

// The last line of the text that is a V.250 final result code, or "".
std::string lastFinalResult(const std::string& text) {
  static const char* const kFinal[] = {"OK", "ERROR", "NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"};
  std::string last;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) break;  // a line still coming
    const std::string line = text.substr(start, end - start);
    bool final = line.starts_with("+CME ERROR") || line.starts_with("+CMS ERROR") || line.starts_with("CONNECT");
    for (const char* code : kFinal) final = final || line == code;
    if (final) last = line;
    start = end + 1;
  }
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdk-term PORT (for example COM9:) | hdk-term --control\n");
    return 2;
  }
  const fs::path handheld = handheldDirectory();
  if (std::string(argv[1]) == "--control") return controlTerminal(handheld);
  if (!deviceManagerRuns(handheld)) {
    std::fprintf(stderr,
                 "no handheld runs at %s: start one with tools/hdk run, or name a running one with HALCYON_DEVICE\n",
                 handheld.c_str());
    return 1;
  }
  setenv("HALCYON_DEVICE", handheld.c_str(), 1);
  std::u16string name = hdk::fromUtf8(argv[1]);
  HANDLE port = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s on the handheld at %s (0x%x)\n", argv[1], handheld.c_str(),
                 static_cast<unsigned>(GetLastError()));
    return 1;
  }
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(port, &timeouts);
  std::atomic<bool> done{false};
  // What came since the last line went out, to tell when its answer is whole.
  std::mutex mutex;
  std::condition_variable answered;
  std::string sinceLastLine;
  std::thread reader([&] {
    char buffer[256];
    while (!done) {
      DWORD n = 0;
      if (!ReadFile(port, buffer, sizeof(buffer), &n, nullptr)) break;
      if (n) {
        std::fwrite(buffer, 1, n, stdout);
        std::fflush(stdout);
        std::lock_guard lock(mutex);
        sinceLastLine.append(buffer, n);
        answered.notify_all();
      } else {
        Sleep(20);
      }
    }
  });
  // A line's answer is whole at its final result, or when the modem has said
  // nothing more for a while. The next command line goes out only then: lines
  // piped in all at once would otherwise pair one answer's final result with
  // a later line (and a V.250 modem may abort a command that characters
  // interrupt). In a data call lines are data and go out as they come.
  auto waitForAnswer = [&](std::unique_lock<std::mutex>& lock) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lastFinalResult(sinceLastLine).empty() && std::chrono::steady_clock::now() < giveUp) {
      const size_t seen = sinceLastLine.size();
      answered.wait_for(lock, std::chrono::seconds(3));
      if (sinceLastLine.size() == seen) break;
    }
  };
  bool awaiting = false;  // a command line's answer is still to come
  bool dataMode = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    line += '\r';
    {
      std::unique_lock lock(mutex);
      if (awaiting) waitForAnswer(lock);
      const std::string final = lastFinalResult(sinceLastLine);
      if (!final.empty()) dataMode = final.starts_with("CONNECT");
      sinceLastLine.clear();
    }
    DWORD n = 0;
    if (!WriteFile(port, line.data(), static_cast<DWORD>(line.size()), &n, nullptr)) break;
    awaiting = !dataMode;
  }
  // The input ended: the last line's answer (or a data call's echo) is
  // printed whole before the terminal goes.
  {
    std::unique_lock lock(mutex);
    waitForAnswer(lock);
  }
  done = true;
  reader.join();
  CloseHandle(port);
  return 0;
}
