// The server end of the cross-process channel, in the modem-owning process.
// It creates the block and answers one request per wait through the request
// handler that the forwarder supplies.
#pragma once

#include <cstdint>

#include "IpcChannel.h"
#include "IpcMessage.h"

class IpcServer : public IpcChannel {
 public:
  IpcServer();
  ~IpcServer() override;

  // Waits up to `timeoutMs` for one request and answers it: 0 when it was
  // answered (or was withdrawn by its client before the server began), else
  // the wait's failure or the handler's non-zero result.
  int32_t serve(DWORD timeoutMs);

 protected:
  // Reads the request's arguments from `message`, rewinds it and writes the
  // answer. 0 answers; ipc::kIpcRefused and ipc::kIpcDenied answer with the
  // refusal (the request's own bytes); anything else leaves the client to its
  // time-out.
  virtual int32_t onRequest(IpcMessage& message) = 0;

  // While a request is handled: the id of the process that sent it, 0 when
  // it cannot be told.
  DWORD requestingProcess() const;

  IpcMessage* currentRequest() const { return current_; }

 private:
  alignas(4) uint8_t request_[1024] = {};
  IpcMessage* current_ = nullptr;
};
