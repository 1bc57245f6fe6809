// What both ends of the cross-process channel share: the mapped block, the
// five named events (and the robust request lock beside them), a private
// cancel event, and the sending of callbacks.
#pragma once

#include <cstdint>
#include <memory>

#include "ClientSlots.h"
#include "IpcCodes.h"
#include "IpcMessage.h"
#include "SharedBlock.h"
#include "win32/kernel.h"

class IpcChannel {
 public:
  virtual ~IpcChannel();
  IpcChannel(const IpcChannel&) = delete;
  IpcChannel& operator=(const IpcChannel&) = delete;

  // The block's status, else 9 when an event is missing, else 0.
  int32_t status() const { return status_; }

  // Sends the callback written into `message` (built with callbackMessage)
  // to every attached client and waits until all have taken it or
  // `timeoutMs` passed, then 100 ms more.
  int32_t sendCallback(IpcMessage& message, DWORD timeoutMs);

  // Every wait of this channel, now and later, ends with 2.
  void stop();

  // The clients attached now; on the server the count of clients whose
  // process died attached is given back first.
  int32_t attachedClients();

  // The block's callback area; null while the channel is not usable.
  uint8_t* callbackArea() const { return status_ == 0 ? block_.bytes() + ipc::kCallbackAreaOffset : nullptr; }

 protected:
  explicit IpcChannel(bool counted);

  // Waits for `object` or the cancel event: 0, 1, 2 or 13. An abandoned
  // mutex counts as obtained.
  int32_t waitFor(HANDLE object, DWORD timeoutMs);

  SharedBlock block_;
  // The server's watch on the clients' slots (none on a client).
  std::unique_ptr<ipc::ClientSlotWatch> slotWatch_;
  HANDLE access_ = nullptr;
  HANDLE start_ = nullptr;
  HANDLE ready_ = nullptr;
  HANDLE callback_ = nullptr;
  HANDLE ack_ = nullptr;
  HANDLE accessLock_ = nullptr;
  HANDLE cancel_ = nullptr;

 private:
  int32_t status_ = 0;
};

// A message over the block's callback area with `code`, holding the
// process's callback lock; no area when the channel is not usable.
class CallbackMessage : public IpcMessage {
 public:
  CallbackMessage(IpcChannel& channel, int32_t code);
};
