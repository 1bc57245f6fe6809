#pragma once
// Carries a TCP connection's bytes to a pseudo-terminal and back, for hosts
// whose modem driver reaches its modem over TCP. Each connection in turn gets
// the terminal: a host that powers its modem off and on again reconnects.

#include <atomic>
#include <string>
#include <thread>

namespace hdk::sim::peer {

class TerminalRelay {
public:
  // Opens `terminal` in raw mode and listens on a free port of 127.0.0.1.
  explicit TerminalRelay(const std::string& terminal);
  ~TerminalRelay();
  TerminalRelay(const TerminalRelay&) = delete;
  TerminalRelay& operator=(const TerminalRelay&) = delete;

  int port() const { return port_; }
  // How many connections the host has made so far.
  int connections() const { return connections_; }

private:
  void run();

  int terminal_ = -1;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace hdk::sim::peer
