// Serves the hosted device manager to the other processes of the handheld over
// the device socket. Each client connection gets its own thread, and clients
// open one connection per calling thread, so a call blocked in a driver never
// holds up another call on the same handle. Handles belong to the process that
// opened them; when that process ends, the driver is told and the handle closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "DeviceManager.h"
#include "VolumeService.h"
#include "WireMessage.h"

namespace hdk::devices {

class DeviceServer {
 public:
  explicit DeviceServer(DeviceManager& manager);
  ~DeviceServer();
  DeviceServer(const DeviceServer&) = delete;
  DeviceServer& operator=(const DeviceServer&) = delete;

  // False with errno when the socket cannot be made.
  bool start();
  void stop();

  // Closes the handles of processes that have ended (also run as each client
  // process ends, and before every open); returns once they are closed.
  void reapExitedClients();

 private:
  struct Client {
    int fd;
    DWORD processId;
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void acceptLoop();
  void reapLoop();
  void serve(Client& client);
  std::optional<WireWriter> handle(const std::vector<uint8_t>& body, DWORD processId);
  std::shared_ptr<OpenDevice> lookUp(uint64_t id, DWORD processId);

  DeviceManager& manager_;
  VolumeService volumes_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  // Tells the reaper a client process came, to be watched for its end.
  int newClientFds_[2] = {-1, -1};
  std::thread acceptThread_;
  std::thread reaperThread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::mutex reapMutex_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::map<uint64_t, std::shared_ptr<OpenDevice>> handles_;
  uint64_t nextId_ = 1;
};

}  // namespace hdk::devices
