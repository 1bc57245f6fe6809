#pragma once
// The modem's control channel on a Unix socket: each line a client sends is
// one command, answered with one line.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace hdk::sim {

// A listening socket at `path` (an old one there is replaced), or -1.
int listenOnControlSocket(const std::string& path);

// Serves the socket on a thread of its own: every line from any client goes
// to `run`, whose answer goes back to that client.
class ControlSocketServer {
 public:
  using Runner = std::function<std::string(const std::string& line)>;
  // Check ok(): the socket may not open (its folder missing, its path too long).
  ControlSocketServer(std::string path, Runner run);
  ~ControlSocketServer();
  ControlSocketServer(const ControlSocketServer&) = delete;
  ControlSocketServer& operator=(const ControlSocketServer&) = delete;

  bool ok() const { return listener_ >= 0; }

 private:
  void serve();

  std::string path_;
  Runner run_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace hdk::sim
