#include "IpcServer.h"

#include <cstring>

#include "IpcAreaLocks.h"
#include "IpcCodes.h"
#include "hdk/MutexOwner.h"

using namespace ipc;

IpcServer::IpcServer() : IpcChannel(false) {
  // A server that ended while answering left its claim: nobody finishes that
  // request now, and clients wait for no claimed request to go.
  if (status() == kIpcOk) {
    uint32_t word = block_.load(kRequestCodeOffset);
    if ((word & (kClaimedBit | kAnsweredBit)) == kClaimedBit) block_.store(kRequestCodeOffset, 0);
  }
}

IpcServer::~IpcServer() = default;

int32_t IpcServer::serve(DWORD timeoutMs) {
  if (status() != kIpcOk) return status();
  int32_t waited = waitFor(start_, timeoutMs);
  if (waited != kIpcOk) return waited;

  uint32_t word = block_.load(kRequestCodeOffset);
  if ((word & (kClaimedBit | kAnsweredBit)) == kClaimedBit) {
    // Claimed, yet this server answers one request at a time and is between
    // two: written by another process. Cleared so that clients go on.
    InterlockedCompareExchange(block_.word(kRequestCodeOffset), 0, static_cast<LONG>(word));
    return kIpcOk;
  }
  if (word == 0 || (word & kAnsweredBit) != 0) return kIpcOk;  // withdrawn, or no request
  if (static_cast<uint32_t>(InterlockedCompareExchange(block_.word(kRequestCodeOffset),
                                                       static_cast<LONG>(word | kClaimedBit),
                                                       static_cast<LONG>(word))) != word) {
    return kIpcOk;  // its client gave up just now
  }

  EnterCriticalSection(requestAreaLock());
  // The handler works on a copy: the block is writable by every process of
  // the handheld, and what it reads must not change under it.
  std::memcpy(request_, block_.bytes() + kRequestAreaOffset, kAreaSize);
  IpcMessage message(request_, static_cast<int32_t>(word & kCodeMask));
  current_ = &message;
  int32_t handled = onRequest(message);
  current_ = nullptr;
  int32_t result = handled;
  if (handled == kIpcOk || handled == kIpcRefused || handled == kIpcDenied) {
    std::memcpy(block_.bytes() + kRequestAreaOffset, request_, kAreaSize);
    uint32_t verdict = handled == kIpcRefused ? kRefusedBit : handled == kIpcDenied ? kDeniedBit : 0u;
    block_.store(kRequestCodeOffset, word | kClaimedBit | kAnsweredBit | verdict);
    result = SetEvent(ready_) ? kIpcOk : kIpcSetFailed;
  } else {
    block_.store(kRequestCodeOffset, 0);
  }
  LeaveCriticalSection(requestAreaLock());
  return result;
}

DWORD IpcServer::requestingProcess() const {
  // A client holds the request lock from before it writes its request until
  // it has read the answer.
  return current_ && accessLock_ ? hdk::mutexOwnerProcess(accessLock_) : 0;
}
