// The tests' ends of the channel: a server answering on its own thread with a
// handler the test gives, a client in this process that records its
// callbacks, and (ClientLines.h) the client process's lines read back.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientLines.h"
#include "IpcClient.h"
#include "IpcServer.h"

// A server thread looping on serve() until stopped. Final, and its thread
// starts as the last step of its construction: the thread calls onRequest,
// which a class built on this one could not yet have in place.
class ServingThread final : public IpcServer {
 public:
  using Handler = std::function<int32_t(IpcMessage&)>;
  // The handler is also told which process sent the request.
  using SenderHandler = std::function<int32_t(IpcMessage&, DWORD sender)>;
  explicit ServingThread(Handler handler);
  explicit ServingThread(SenderHandler handler);
  ~ServingThread() override;
  void halt();
  int32_t lastResult() const { return last_; }

 protected:
  int32_t onRequest(IpcMessage& message) override { return handler_(message, requestingProcess()); }

 private:
  SenderHandler handler_;
  std::thread thread_;
  std::atomic<int32_t> last_{0};
};

class RecordingClient : public IpcClient {
 public:
  struct Taken {
    int32_t code;
    std::vector<uint8_t> data;
  };
  std::vector<Taken> taken;

 protected:
  int32_t onCallback(IpcMessage& message) override;
};
