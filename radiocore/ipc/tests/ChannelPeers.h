// The tests' ends of the channel: a server answering on its own thread with a
// handler the test gives, a client in this process that records its
// callbacks, and (ClientLines.h) the client process's lines read back.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientLines.h"
#include "IpcClient.h"
#include "IpcServer.h"

// A server thread looping on serve() until stopped.
class ServingThread : public IpcServer {
 public:
  using Handler = std::function<int32_t(IpcMessage&)>;
  explicit ServingThread(Handler handler);
  ~ServingThread() override;
  void halt();
  int32_t lastResult() const { return last_; }

 protected:
  int32_t onRequest(IpcMessage& message) override { return handler_(message); }

 private:
  Handler handler_;
  std::thread thread_;
  int32_t last_ = 0;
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
