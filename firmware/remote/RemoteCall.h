// The calling contract of the remote functions: the input block belongs to
// the function and is freed on every path; a zero-filled 16-byte reply is
// made first and may be replaced by one of the function's own; the stream
// mode is refused; the result is 0, or the last error (0xBEEF when there is
// none), unless the function returns a value.
#pragma once

#include <cstring>

#include "win32/types.h"

inline constexpr DWORD kNoErrorLeft = 0xBEEF;

class CRemoteCall {
 public:
  CRemoteCall(DWORD inSize, BYTE* in, DWORD* outSize, BYTE** out, void* stream);
  ~CRemoteCall();
  CRemoteCall(const CRemoteCall&) = delete;
  CRemoteCall& operator=(const CRemoteCall&) = delete;

  // The call may go on (no stream, the default reply made).
  bool Usable() const { return usable_; }
  // The input, when it has exactly `size` bytes; else ERROR_BAD_LENGTH.
  bool Input(void* to, DWORD size);
  // Replaces the default reply.
  bool Reply(const void* data, DWORD size);
  // The result of a failure: the last error, or 0xBEEF without one.
  static DWORD Failure();

 private:
  DWORD inSize_;
  BYTE* in_;
  DWORD* outSize_;
  BYTE** out_;
  bool usable_ = false;
};
