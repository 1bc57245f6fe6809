// The client end of the cross-process channel, linked into the connection
// settings applet and the diagnostics program. A client sends one request at a
// time and reads the answer from its own copy; it takes the server's
// callbacks one by one and hands each to the program's handler.
#pragma once

#include <cstdint>

#include "IpcChannel.h"
#include "IpcMessage.h"

class IpcClient : public IpcChannel {
 public:
  IpcClient();
  ~IpcClient() override;

  // A message over this client's own request buffer.
  IpcMessage& newRequest(int32_t code);
  // Sends the request last built with newRequest and waits up to
  // `timeoutMs` for its answer (0, or the first failure: 1, 2, 10, 13, 14, 15).
  int32_t request(DWORD timeoutMs);
  // The answer of the last request, read from its start.
  IpcMessage& answer() { return cursor_; }

  // Acknowledges the previous callback, waits for the next one and returns
  // what the handler returned.
  int32_t waitForCallback(DWORD timeoutMs);

  // Whether this client's last acknowledgement completed its callback.
  bool lastAckCompleted() const { return lastAckCompleted_; }

 protected:
  // The program's handling of one callback; the message holds a private copy
  // of the callback's data.
  virtual int32_t onCallback(IpcMessage& message) = 0;

 private:
  void acknowledge();
  int32_t exchange(DWORD timeoutMs);

  alignas(4) uint8_t buffer_[1024] = {};
  alignas(4) uint8_t callbackCopy_[1024] = {};
  IpcMessage cursor_;
  int32_t requestCode_ = 0;
  uint32_t requestSequence_ = 0;
  // The sequence number of the callback taken last, and whether it still
  // waits for this client's acknowledgement.
  uint32_t takenCallback_ = 0;
  bool ackPending_ = false;
  bool lastAckCompleted_ = false;
};
