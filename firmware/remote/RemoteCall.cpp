#include "RemoteCall.h"

#include "win32/errors.h"
#include "win32/kernel.h"

CRemoteCall::CRemoteCall(DWORD inSize, BYTE* in, DWORD* outSize, BYTE** out, void* stream)
    : inSize_(in ? inSize : 0), in_(in), outSize_(outSize), out_(out) {
  if (stream) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  if (!outSize_ || !out_) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  *out_ = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 16));
  if (!*out_) {
    *outSize_ = 0;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return;
  }
  *outSize_ = 16;
  usable_ = true;
}

// A failed free is not shown: a box in the host would hold every later call
// until someone on the handheld answered it.
CRemoteCall::~CRemoteCall() {
  if (in_) LocalFree(in_);
}

bool CRemoteCall::Input(void* to, DWORD size) {
  if (!in_ || inSize_ != size) {
    SetLastError(ERROR_BAD_LENGTH);
    return false;
  }
  std::memcpy(to, in_, size);
  return true;
}

bool CRemoteCall::Reply(const void* data, DWORD size) {
  auto* reply = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size ? size : 1));
  if (!reply) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  std::memcpy(reply, data, size);
  LocalFree(*out_);
  *out_ = reply;
  *outSize_ = size;
  return true;
}

DWORD CRemoteCall::Failure() {
  DWORD error = GetLastError();
  return error ? error : kNoErrorLeft;
}
