// hdk-modem: the simulated modem on a pseudo-terminal. Prints "pty: <path>"
// and serves the terminal until "quit" arrives on the control channel
// (standard input, and a Unix socket with --control <path>).

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ControlCommand.h"
#include "ControlSocket.h"
#include "modem/Modem.h"

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int openTerminal(std::string& path, int& slave) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  path = ::ptsname(master);
  // Holding the slave open keeps the terminal alive between host opens, and
  // raw mode keeps the line discipline from touching the bytes.
  slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) return -1;
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return master;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hdk::sim;
  std::string controlPath;
  ModemSettings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--control" && i + 1 < argc) {
      controlPath = argv[++i];
    } else if (arg == "--auto-answer" && i + 1 < argc) {
      settings.autoAnswerDelay = Milliseconds(std::atoi(argv[++i]));
    } else if (arg == "--no-pin") {
      settings.pinEnabled = false;
    } else {
      std::cerr << "usage: hdk-modem [--control <socket path>] [--auto-answer <ms>] [--no-pin]\n";
      return 2;
    }
  }
  std::string path;
  int slave = -1;
  const int master = openTerminal(path, slave);
  if (master < 0) {
    std::perror("hdk-modem: pseudo-terminal");
    return 1;
  }
  const int listener = controlPath.empty() ? -1 : listenOnControlSocket(controlPath);
  if (!controlPath.empty() && listener < 0) {
    std::perror("hdk-modem: control socket");
    return 1;
  }

  SteadyModemClock clock;
  Modem modem(clock, settings);
  modem.setOutput([master](std::string_view bytes) { writeAll(master, bytes); });
  std::cout << "pty: " << path << std::endl;

  std::map<int, std::string> pendingInput;  // control connections and stdin, by fd
  pendingInput[STDIN_FILENO] = {};
  bool running = true;
  while (running) {
    std::vector<pollfd> fds{{master, POLLIN, 0}};
    if (listener >= 0) fds.push_back({listener, POLLIN, 0});
    for (const auto& [fd, buffer] : pendingInput) fds.push_back({fd, POLLIN, 0});
    int timeout = 200;
    if (const auto due = modem.nextDeadline()) {
      const auto wait = (*due - clock.now()).count();
      timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(timeout, wait)));
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
    modem.poll();
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(p.fd, buffer, sizeof(buffer));
      if (p.fd == master) {
        if (n > 0) modem.write(std::string_view(buffer, static_cast<std::size_t>(n)));
        continue;
      }
      if (p.fd == listener) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client >= 0) pendingInput[client] = {};
        continue;
      }
      if (n <= 0) {
        if (p.fd != STDIN_FILENO) ::close(p.fd);
        pendingInput.erase(p.fd);
        continue;
      }
      std::string& text = pendingInput[p.fd];
      text.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = text.find('\n')) != std::string::npos;) {
        std::string line = text.substr(0, end);
        text.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::string answer = line == "quit" ? "ok" : runControlCommand(modem, line);
        writeAll(p.fd == STDIN_FILENO ? STDOUT_FILENO : p.fd, answer + "\n");
        if (line == "quit") running = false;
      }
      if (text.size() > 65536) text.clear();  // no line is that long
    }
  }
  if (!controlPath.empty()) ::unlink(controlPath.c_str());
  ::close(slave);
  ::close(master);
  return 0;
}
