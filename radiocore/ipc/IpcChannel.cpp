#include "IpcChannel.h"

#include <initializer_list>

#include "IpcAreaLocks.h"
#include "IpcCodes.h"

using namespace ipc;

IpcChannel::IpcChannel(bool counted) : block_(counted) {
  if (!counted) slotWatch_ = std::make_unique<ClientSlotWatch>();
  access_ = CreateEventW(nullptr, FALSE, TRUE, kAccessEventName);
  start_ = CreateEventW(nullptr, FALSE, FALSE, kStartEventName);
  ready_ = CreateEventW(nullptr, FALSE, FALSE, kReadyEventName);
  callback_ = CreateEventW(nullptr, TRUE, FALSE, kCallbackEventName);
  ack_ = CreateEventW(nullptr, FALSE, FALSE, kAckEventName);
  accessLock_ = CreateMutexW(nullptr, FALSE, kAccessLockName);
  cancel_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (block_.status() != kIpcOk) {
    status_ = block_.status();
  } else if (!access_ || !start_ || !ready_ || !callback_ || !ack_ || !accessLock_ || !cancel_) {
    status_ = kIpcNoEvent;
  }
}

IpcChannel::~IpcChannel() {
  for (HANDLE handle : {access_, start_, ready_, callback_, ack_, accessLock_, cancel_}) {
    if (handle) CloseHandle(handle);
  }
}

void IpcChannel::stop() {
  if (cancel_) SetEvent(cancel_);
}

int32_t IpcChannel::waitFor(HANDLE object, DWORD timeoutMs) {
  HANDLE handles[2] = {object, cancel_};
  DWORD result = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
  switch (result) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED_0:
      return kIpcOk;
    case WAIT_OBJECT_0 + 1:
      // The cancel event is automatic: set it again so that every later
      // wait of this channel ends too.
      SetEvent(cancel_);
      return kIpcCancelled;
    case WAIT_TIMEOUT:
      return kIpcTimeout;
    default:
      return kIpcWaitFailed;
  }
}

int32_t IpcChannel::attachedClients() {
  if (status_ != kIpcOk) return 0;
  if (slotWatch_) slotWatch_->reap(block_.word(kClientCountOffset));
  return static_cast<int32_t>(block_.load(kClientCountOffset));
}

int32_t IpcChannel::sendCallback(IpcMessage& message, DWORD timeoutMs) {
  if (status_ != kIpcOk) return status_;
  // With nobody attached a callback costs nothing but this look.
  if (static_cast<int32_t>(block_.load(kClientCountOffset)) <= 0) return kIpcOk;
  int32_t clients = attachedClients();
  if (clients <= 0) return kIpcOk;
  if (clients > static_cast<int32_t>(kLowHalf)) clients = static_cast<int32_t>(kLowHalf);
  if (!ResetEvent(callback_) || !ResetEvent(ack_)) return kIpcResetFailed;

  uint32_t sequence = (block_.load(kCallbackCodeOffset) >> kCallbackSequenceShift) + 1;
  if ((sequence & kLowHalf) == 0) sequence = 1;
  block_.store(kCountdownOffset, (sequence << kCallbackSequenceShift) | static_cast<uint32_t>(clients));
  block_.store(kCallbackCodeOffset,
               (sequence << kCallbackSequenceShift) | (static_cast<uint32_t>(message.code()) & kLowHalf));

  // Set, not pulsed: a client busy with the previous callback finds this one
  // when it next waits instead of missing it. The sequence number tells it
  // apart from the one it already took.
  if (!SetEvent(callback_)) return kIpcPulseFailed;
  uint64_t deadline = GetTickCount() + static_cast<uint64_t>(timeoutMs);
  int32_t result;
  for (;;) {
    uint64_t now = GetTickCount();
    DWORD left = timeoutMs == INFINITE ? INFINITE : static_cast<DWORD>(now < deadline ? deadline - now : 0);
    result = waitFor(ack_, left);
    if (result != kIpcOk) break;
    // A stray acknowledgement of an earlier round does not end this one.
    uint32_t countdown = block_.load(kCountdownOffset);
    if ((countdown >> kCallbackSequenceShift) == sequence && (countdown & kLowHalf) == 0) break;
  }
  ResetEvent(callback_);
  Sleep(100);
  return result;
}

CallbackMessage::CallbackMessage(IpcChannel& channel, int32_t code)
    : IpcMessage(channel.callbackArea(), code, callbackAreaLock()) {}
