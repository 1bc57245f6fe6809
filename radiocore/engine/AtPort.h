// The byte side of a serial channel as the AT stream uses it. The serial
// channel on the multiplexer driver's virtual ports implements it; tests feed
// scripted modem bytes through it.
#pragma once

#include "Result.h"
#include "win32/errors.h"
#include "win32/types.h"

class AtPort {
 public:
  virtual ~AtPort() = default;

  // The open status: OK, or why the port cannot be used.
  virtual GSM::Result open(const WCHAR* portName, bool enableMultiplexer) = 0;
  virtual void close() = 0;
  virtual bool isClosed() const = 0;
  virtual GSM::Result getOpenStatus() const = 0;

  // Writes all bytes or reports why not.
  virtual GSM::Result write(const BYTE* bytes, DWORD count) = 0;
  // Reads up to `count` bytes, waiting at most `timeoutMs` for the first one
  // and returning at the first pause after that; `count` becomes the number
  // read. A silent port gives 4213 ("The device is not responding").
  virtual GSM::Result read(BYTE* buffer, DWORD& count, DWORD timeoutMs) = 0;
  // Blocks until a character arrives (true) or the wait ends without one.
  virtual bool waitForData() = 0;

  // Releases a pending read or wait on another thread.
  virtual void abort() = 0;
  virtual void clearAbort() = 0;

  virtual void purge() = 0;
  virtual void purgeInput() = 0;

  // The multiplexer driver's control codes on the channel's handle.
  // Restarts the modem and enables the multiplexer (two attempts); on failure
  // the open status becomes 4268.
  virtual bool enableMultiplexer() = 0;
  virtual GSM::Result disableMultiplexer() = 0;
  // Blocks until the multiplexer driver reports a critical error or the query
  // is cancelled (code 0).
  virtual GSM::Result queryCriticalError(DWORD& code) = 0;
  virtual GSM::Result cancelCriticalErrorQuery() = 0;

  // The remaining control codes. A port that has no multiplexer driver behind
  // it (a test's scripted modem) does not support them.
  // Sent once when the library exits.
  virtual GSM::Result devicesUnmated() { return notSupported(); }
  // `replaced` becomes true when the card no longer identifies itself as the jacket.
  virtual GSM::Result queryDeviceId(bool& replaced) {
    replaced = false;
    return notSupported();
  }
  // Bytes sent and received over GSM data and GPRS together.
  virtual GSM::Result getByteCounters(DWORD& sent, DWORD& received) {
    sent = received = 0;
    return notSupported();
  }
  virtual GSM::Result isGprsActive(bool& active) {
    active = false;
    return notSupported();
  }

 protected:
  static GSM::Result notSupported() { return GSM::Result(0, ERROR_NOT_SUPPORTED, GSM::Result::cSystemError); }
};
