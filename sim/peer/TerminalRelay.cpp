#include "peer/TerminalRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace hdk::sim::peer {
namespace {

bool forward(int from, int to) {
  char buffer[4096];
  const ssize_t n = ::read(from, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  for (ssize_t done = 0; done < n;) {
    const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd p{to, POLLOUT, 0};
      ::poll(&p, 1, 1000);
      continue;
    }
    if (w <= 0) return false;
    done += w;
  }
  return true;
}

}  // namespace

TerminalRelay::TerminalRelay(const std::string& terminal) {
  terminal_ = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0) throw std::runtime_error("cannot open " + terminal);
  termios tio{};
  ::tcgetattr(terminal_, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(terminal_, TCSANOW, &tio);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  thread_ = std::thread([this] { run(); });
}

TerminalRelay::~TerminalRelay() {
  if (::write(wake_[1], "x", 1) < 0) {
    // The pipe cannot be full: one byte, written once.
  }
  thread_.join();
  for (int fd : {terminal_, listener_, wake_[0], wake_[1]}) ::close(fd);
}

void TerminalRelay::run() {
  int client = -1;
  for (;;) {
    // While no host is connected the terminal is not read.
    pollfd fds[3] = {{wake_[0], POLLIN, 0}, {client >= 0 ? client : listener_, POLLIN, 0}, {terminal_, POLLIN, 0}};
    if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (client < 0) {
      if (fds[1].revents & POLLIN) {
        client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          // Like a host opening a serial port: what the modem said to the
          // previous connection (a late answer, old notices) is dropped.
          ::tcflush(terminal_, TCIFLUSH);
          ++connections_;
        }
      }
      continue;
    }
    const bool open = (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR)) || forward(client, terminal_)) &&
                      (!(fds[2].revents & POLLIN) || forward(terminal_, client));
    if (!open) {
      ::close(client);
      client = -1;
    }
  }
  if (client >= 0) ::close(client);
}

}  // namespace hdk::sim::peer
