// One virtual serial port of the multiplexer driver ("HDX2:" for AT commands,
// "HDX1:" for unsolicited results): opened and configured, read in polls
// that wait for received data, written, waited on for serial events, and the driver's private control
// codes on its handle.
#pragma once

#include <atomic>
#include <mutex>

#include "AtPort.h"
#include "AtStreamListener.h"
#include "Result.h"
#include "win32/types.h"

class SerialChannel : public AtPort {
 public:
  // The step in which a read's time-out is used up while the port is empty:
  // each waits up to this long for a first octet.
  static constexpr DWORD kPollMs = 100;
  // The serial events asked for: a received character, a ring and the
  // multiplexer driver's two private events.
  static constexpr DWORD kEventMask = 0x0001 | 0x0100 | 0x0800 | 0x1000;

  explicit SerialChannel(AtStreamListener& listener = AtStreamListener::library());
  SerialChannel(const SerialChannel&) = delete;
  SerialChannel& operator=(const SerialChannel&) = delete;
  ~SerialChannel() override;

  // The open status: OK; 4275 when the port does not exist; 4210 when it
  // cannot be opened otherwise; 4268 when the multiplexer cannot be enabled;
  // the platform's error when the port cannot be set up.
  GSM::Result open(const WCHAR* portName, bool enableMultiplexer) override;
  void close() override;
  bool isClosed() const override { return closed_; }
  GSM::Result getOpenStatus() const override;

  GSM::Result write(const BYTE* bytes, DWORD count) override;
  GSM::Result read(BYTE* buffer, DWORD& count, DWORD timeoutMs) override;
  bool waitForData() override;
  bool isWaiting() const { return waiting_; }

  void abort() override;
  void clearAbort() override;
  void purge() override;
  void purgeInput() override;

  bool enableMultiplexer() override;
  GSM::Result disableMultiplexer() override;
  bool isMultiplexerEnabled() const { return multiplexerEnabled_; }
  GSM::Result queryCriticalError(DWORD& code) override;
  GSM::Result cancelCriticalErrorQuery() override;
  GSM::Result devicesUnmated() override;
  GSM::Result queryDeviceId(bool& replaced) override;
  GSM::Result getByteCounters(DWORD& sent, DWORD& received) override;
  GSM::Result isGprsActive(bool& active) override;

 private:
  GSM::Result setUp(bool enableMultiplexer);
  // After a failed read or write: the platform's error becomes the I/O
  // status; a lost port closes the channel, any other error is cleared.
  void applyErrorRule();
  GSM::Result control(DWORD code, void* out = nullptr, DWORD outSize = 0);
  void setOpenStatus(const GSM::Result& status);

  // Read by the threads that abort, purge and send control codes.
  std::atomic<HANDLE> handle_;
  // Read by every thread that submits a command.
  mutable std::mutex statusMutex_;
  GSM::Result openStatus_;
  GSM::Result ioStatus_;
  std::atomic<bool> closed_{true};
  std::atomic<bool> multiplexerEnabled_{false};
  std::atomic<bool> aborted_{false};
  std::atomic<bool> waiting_{false};
  // The port's reads wait for a first octet up to a poll (set up so on the
  // multiplexer); otherwise they return at once.
  std::atomic<bool> waitingReads_{false};
  const WCHAR* name_ = nullptr;
  AtStreamListener& listener_;
};
