#include "IpcClient.h"

#include <cstring>

#include "IpcAreaLocks.h"
#include "IpcCodes.h"

using namespace ipc;

namespace {

uint32_t remaining(DWORD since, DWORD timeoutMs) {
  if (timeoutMs == INFINITE) return INFINITE;
  DWORD passed = GetTickCount() - since;
  return passed >= timeoutMs ? 0 : timeoutMs - passed;
}

bool compareExchange(volatile LONG* word, uint32_t expected, uint32_t desired) {
  return static_cast<uint32_t>(InterlockedCompareExchange(word, static_cast<LONG>(desired),
                                                          static_cast<LONG>(expected))) == expected;
}

}  // namespace

IpcClient::IpcClient() : IpcChannel(true), cursor_(buffer_, 0) {
  // Only callbacks sent after this client attached are its to take.
  if (status() == kIpcOk) takenCallback_ = block_.load(kCallbackCodeOffset) >> kCallbackSequenceShift;
}

IpcClient::~IpcClient() = default;

IpcMessage& IpcClient::newRequest(int32_t code) {
  requestCode_ = code;
  std::memset(buffer_, 0, sizeof buffer_);
  cursor_.restart(code);
  return cursor_;
}

int32_t IpcClient::request(DWORD timeoutMs) {
  if (status() != kIpcOk) return status();
  int32_t result = waitFor(accessLock_, timeoutMs);
  bool locked = result == kIpcOk;
  if (locked) result = exchange(timeoutMs);
  // Only the holder lets go of the lock: a client that never got it does
  // not open it for a third one while another still writes.
  if (locked) ReleaseMutex(accessLock_);
  return result;
}

int32_t IpcClient::exchange(DWORD timeoutMs) {
  // A request whose client gave up may still be in the server's hands: its
  // answer would overwrite this one.
  // A claim the server does not hold (another process wrote it) is cleared
  // by the server when Start wakes it.
  DWORD since = GetTickCount();
  bool nudged = false;
  while ((block_.load(kRequestCodeOffset) & (kClaimedBit | kAnsweredBit)) == kClaimedBit) {
    if (remaining(since, timeoutMs) == 0) return kIpcTimeout;
    if (!nudged) nudged = SetEvent(start_);
    Sleep(5);
  }
  requestSequence_ = requestSequence_ % (kSequenceMask >> kSequenceShift) + 1;
  uint32_t word = (static_cast<uint32_t>(requestCode_) & kCodeMask) | (requestSequence_ << kSequenceShift);
  uint32_t used = cursor_.usedLength();
  if (used >= 1 && used <= kAreaSize) std::memcpy(block_.bytes() + kRequestAreaOffset, buffer_, used);
  block_.store(kRequestCodeOffset, word);
  ResetEvent(ready_);
  if (!SetEvent(start_)) {
    block_.store(kRequestCodeOffset, 0);
    return kIpcSetFailed;
  }
  since = GetTickCount();
  for (;;) {
    int32_t result = waitFor(ready_, remaining(since, timeoutMs));
    if (result != kIpcOk) {
      // Withdrawn unless the server has begun it; then the next request
      // waits until the server is done with this one.
      compareExchange(block_.word(kRequestCodeOffset), word, 0);
      return result;
    }
    uint32_t now = block_.load(kRequestCodeOffset);
    if ((now & ~(kRefusedBit | kDeniedBit)) != (word | kClaimedBit | kAnsweredBit)) continue;  // an earlier request's late Ready
    std::memcpy(buffer_, block_.bytes() + kRequestAreaOffset, kAreaSize);
    cursor_.restart(requestCode_);
    if (now & kDeniedBit) return kIpcDenied;
    return (now & kRefusedBit) ? kIpcRefused : kIpcOk;
  }
}

void IpcClient::acknowledge() {
  if (!ackPending_) return;
  ackPending_ = false;
  lastAckCompleted_ = false;
  volatile LONG* countdown = block_.word(kCountdownOffset);
  for (;;) {
    auto value = static_cast<uint32_t>(*countdown);
    // A callback the server has given up on, or replaced, is not counted.
    if ((value >> kCallbackSequenceShift) != takenCallback_ || (value & kLowHalf) == 0) return;
    if (compareExchange(countdown, value, value - 1)) {
      if (((value - 1) & kLowHalf) == 0) {
        lastAckCompleted_ = true;
        SetEvent(ack_);
      }
      return;
    }
  }
}

int32_t IpcClient::waitForCallback(DWORD timeoutMs) {
  if (status() != kIpcOk) return status();
  acknowledge();
  DWORD since = GetTickCount();
  uint32_t word;
  for (;;) {
    word = block_.load(kCallbackCodeOffset);
    uint32_t sequence = word >> kCallbackSequenceShift;
    if (sequence != 0 && sequence != takenCallback_) break;  // sent while this client was busy: take it at once
    DWORD left = remaining(since, timeoutMs);
    int32_t waited = waitFor(callback_, left);
    if (waited != kIpcOk) return waited;
    if ((block_.load(kCallbackCodeOffset) >> kCallbackSequenceShift) == takenCallback_) {
      // Still the callback this client has taken: the others have not all
      // acknowledged it yet.
      if (remaining(since, timeoutMs) == 0) return kIpcTimeout;
      Sleep(5);
    }
  }
  EnterCriticalSection(callbackAreaLock());
  // A private copy: what another process writes into the block later cannot
  // change the data under the handler.
  std::memcpy(callbackCopy_, block_.bytes() + kCallbackAreaOffset, kAreaSize);
  takenCallback_ = word >> kCallbackSequenceShift;
  ackPending_ = true;
  IpcMessage message(callbackCopy_, static_cast<int32_t>(word & kLowHalf));
  int32_t result = onCallback(message);
  LeaveCriticalSection(callbackAreaLock());
  return result;
}
