// The listener of a channel client: takes the main program's callbacks one
// by one, handing each to the client's handler, until its wait is cancelled.
#pragma once

#include "CWorkerThread.h"
#include "IpcClient.h"

class ChannelListener : public CWorkerThread {
 public:
  explicit ChannelListener(IpcClient& client) : client_(client) {}
  ~ChannelListener() override { Stop(); }

 protected:
  void Run() override {
    while (client_.status() == 0 && client_.waitForCallback(INFINITE) == 0) {
    }
  }
  // Stops every wait of the client: the listener's, and later requests'.
  bool Wake() override {
    client_.stop();
    return true;
  }

 private:
  IpcClient& client_;
};
