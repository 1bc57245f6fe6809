#include "SerialChannel.h"

#include "DeviceStatus.h"
#include "MultiplexerControlCodes.h"
#include "ResultCodes.h"
#include "SleepState.h"
#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/serial.h"

using namespace MultiplexerControlCodes;

namespace {

constexpr int kMultiplexerAttempts = 2;
constexpr DWORD kWriteConstantTimeoutMs = 500;

GSM::Result cause(DWORD code) { return GSM::Result(0, code, GSM::Result::cStringId); }
GSM::Result systemError(DWORD error) { return GSM::Result(0, error, GSM::Result::cSystemError); }

bool isPortLost(DWORD error) {
  return error == ERROR_GEN_FAILURE || error == ERROR_INVALID_HANDLE || error == kDeviceLost;
}

}  // namespace

SerialChannel::SerialChannel(AtStreamListener& listener) : handle_(INVALID_HANDLE_VALUE), listener_(listener) {}

SerialChannel::~SerialChannel() { close(); }

GSM::Result SerialChannel::getOpenStatus() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return openStatus_;
}

void SerialChannel::setOpenStatus(const GSM::Result& status) {
  std::lock_guard<std::mutex> lock(statusMutex_);
  openStatus_ = status;
}

GSM::Result SerialChannel::open(const WCHAR* portName, bool enableMultiplexer) {
  // The port is not shared: a handle still held would refuse the new open.
  close();
  name_ = portName;
  closed_ = true;
  HANDLE handle = CreateFileW(portName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    setOpenStatus(cause(GetLastError() == ERROR_DEV_NOT_EXIST ? ResultCodes::kDeviceNotFound
                                                              : ResultCodes::kPortInUse));
    return getOpenStatus();
  }
  handle_ = handle;
  setOpenStatus(GSM::Result());
  const GSM::Result status = setUp(enableMultiplexer);
  if (status.isOk()) {
    closed_ = false;
  } else {
    // The port is not shared: a half set-up handle kept open would keep the
    // next open out as well.
    setOpenStatus(status);
    multiplexerEnabled_ = false;
    CloseHandle(handle_.exchange(INVALID_HANDLE_VALUE));
  }
  return getOpenStatus();
}

GSM::Result SerialChannel::setUp(bool enableMultiplexer) {
  HANDLE handle = handle_;
  waitingReads_ = false;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) return systemError(GetLastError());
  dcb.BaudRate = CBR_115200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = 1;
  dcb.fParity = 0;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 1;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fAbortOnError = 0;
  if (!SetCommState(handle, &dcb)) return systemError(GetLastError());
  if (enableMultiplexer) {
    if (!this->enableMultiplexer()) return cause(ResultCodes::kDeviceNotRespondingReinsert);
    // The multiplexer driver's time-outs stand, but for reads: one waits for
    // a first octet up to a poll's length and returns what has come, so an
    // answer is taken as it arrives instead of at the next poll. A port that
    // will not have them is polled as before.
    COMMTIMEOUTS timeouts{};
    if (GetCommTimeouts(handle, &timeouts)) {
      timeouts.ReadIntervalTimeout = MAXDWORD;
      timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
      timeouts.ReadTotalTimeoutConstant = kPollMs;
      waitingReads_ = SetCommTimeouts(handle, &timeouts) != FALSE;
    }
  } else {
    // A read returns at once with what is there.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 1, kWriteConstantTimeoutMs};
    if (!SetCommTimeouts(handle, &timeouts)) return systemError(GetLastError());
  }
  if (!PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR)) return systemError(GetLastError());
  if (!SetCommMask(handle, kEventMask)) return systemError(GetLastError());
  return GSM::Result();
}

void SerialChannel::close() {
  HANDLE handle = handle_.exchange(INVALID_HANDLE_VALUE);
  if (handle != INVALID_HANDLE_VALUE) {
    multiplexerEnabled_ = false;
    CloseHandle(handle);
    setOpenStatus(cause(ResultCodes::kInvalidStatus));
  }
  aborted_ = false;
  closed_ = true;
}

void SerialChannel::applyErrorRule() {
  const DWORD error = GetLastError();
  ioStatus_ = systemError(error);
  if (isPortLost(error)) {
    closed_ = true;
    // Every later use of the channel reports the loss, not the open that once worked.
    setOpenStatus(cause(ResultCodes::kDeviceNotRespondingReinsert));
    return;
  }
  DWORD errors = 0;
  COMSTAT stat{};
  ClearCommError(handle_, &errors, &stat);
  PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

GSM::Result SerialChannel::write(const BYTE* bytes, DWORD count) {
  if (closed_) return getOpenStatus();
  DWORD written = 0;
  if (!WriteFile(handle_, bytes, count, &written, nullptr)) {
    applyErrorRule();
    if (closed_) listener_.postDeviceStatus(kStatusChannelFailed, GSM::Result());
    return ioStatus_;
  }
  FlushFileBuffers(handle_);
  ioStatus_ = written < count ? cause(ResultCodes::kCommunicationError) : GSM::Result();
  return ioStatus_;
}

GSM::Result SerialChannel::read(BYTE* buffer, DWORD& count, DWORD timeoutMs) {
  const DWORD wanted = count;
  count = 0;
  if (closed_) return getOpenStatus();
  ioStatus_ = GSM::Result();
  int64_t remaining = timeoutMs;
  bool failed = false;
  bool firstPoll = true;
  while (!aborted_ && ioStatus_.isOk() && count < wanted) {
    const DWORD pollStart = GetTickCount();
    DWORD n = 0;
    bool emptyWait = false;
    if (ReadFile(handle_, buffer + count, wanted - count, &n, nullptr)) {
      if (n > 0) {
        count += n;
        // A waiting port hands over all it holds: asking again would wait.
        if (waitingReads_) break;
        continue;
      }
      // Counted as a wait only when it was one.
      emptyWait = waitingReads_ && GetTickCount() - pollStart >= kPollMs / 2;
    } else {
      applyErrorRule();
      if (closed_) {
        listener_.postDeviceStatus(kStatusChannelFailed, GSM::Result());
        ioStatus_ = cause(ResultCodes::kDeviceNotRespondingReinsert);
        break;
      }
      // Not fatal: the read goes on, but the call reports the failure.
      failed = true;
      ioStatus_ = GSM::Result();
    }
    if (count > 0) break;
    // Nothing came (or a read failed): one poll of the time-out is used up,
    // so that a port failing at once cannot keep the caller busy. A waiting
    // port's first empty read stands for the first look and the first poll.
    if (emptyWait && firstPoll) remaining -= kPollMs;
    firstPoll = false;
    remaining -= kPollMs;
    if (remaining < 0) {
      ioStatus_ = cause(ResultCodes::kDeviceNotResponding);
      break;
    }
    // A read that waited for a first octet has spent the poll; one that came
    // back at once (a failure, or a port that does not wait) sleeps it out.
    const DWORD spent = GetTickCount() - pollStart;
    if (spent < kPollMs) Sleep(kPollMs - spent);
  }
  if (!aborted_ && ioStatus_.isOk() && (failed || count < 1)) ioStatus_ = cause(ResultCodes::kCommunicationError);
  return ioStatus_;
}

bool SerialChannel::waitForData() {
  waiting_ = true;
  bool arrived = false;
  while (!aborted_) {
    DWORD mask = 0;
    const bool wasAsleep = SleepState::get().isAsleep();
    const bool ok = WaitCommEvent(handle_, &mask, nullptr) != FALSE;
    SleepState::get().update(!ok, ok ? mask : 0, listener_);
    if (!ok) {
      // The wait failing as the handheld comes back from its suspend is its
      // wake-up; any other failed wait ends the waiting, so that a port that
      // fails at once cannot keep the reader spinning.
      if (wasAsleep && !aborted_) {
        Sleep(kPollMs);
        continue;
      }
      break;
    }
    if ((mask & EV_RXCHAR) && !(mask & kEventSuspending)) {
      arrived = true;
      break;
    }
    // An empty mask (the mask was changed, or the port is going away).
    if (mask == 0 && !aborted_) Sleep(kPollMs);
  }
  waiting_ = false;
  return arrived && !aborted_;
}

void SerialChannel::abort() {
  aborted_ = true;
  HANDLE handle = handle_;
  if (handle != INVALID_HANDLE_VALUE) SetCommMask(handle, 0);
}

void SerialChannel::clearAbort() {
  if (!aborted_.exchange(false)) return;
  // The abort cleared the event mask; later waits need it again.
  HANDLE handle = handle_;
  if (handle != INVALID_HANDLE_VALUE && !closed_) SetCommMask(handle, kEventMask);
}

void SerialChannel::purge() {
  HANDLE handle = handle_;
  if (handle != INVALID_HANDLE_VALUE) PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

void SerialChannel::purgeInput() {
  HANDLE handle = handle_;
  if (handle != INVALID_HANDLE_VALUE) PurgeComm(handle, PURGE_RXCLEAR);
}

GSM::Result SerialChannel::control(DWORD code, void* out, DWORD outSize) {
  DWORD returned = 0;
  if (!DeviceIoControl(handle_, code, nullptr, 0, out, outSize, &returned, nullptr)) return systemError(GetLastError());
  return GSM::Result();
}

bool SerialChannel::enableMultiplexer() {
  // Tried whenever the port is usable, also when it was enabled before: the
  // driver's recovery restarts the modem through it.
  if (!getOpenStatus().isOk()) return multiplexerEnabled_;
  multiplexerEnabled_ = false;
  for (int attempt = 0; attempt < kMultiplexerAttempts; ++attempt) {
    if (control(IOCTL_MPX_MODEM_RESTART).isOk() && control(IOCTL_MPX_ENABLE).isOk()) {
      multiplexerEnabled_ = true;
      return true;
    }
  }
  setOpenStatus(cause(ResultCodes::kDeviceNotRespondingReinsert));
  closed_ = true;
  return false;
}

GSM::Result SerialChannel::disableMultiplexer() {
  const GSM::Result result = control(IOCTL_MPX_DISABLE);
  if (result.isOk()) multiplexerEnabled_ = false;
  return result;
}

GSM::Result SerialChannel::queryCriticalError(DWORD& code) {
  code = 0;
  return control(IOCTL_COM_CRITICAL_ERROR_QUERY, &code, sizeof code);
}

GSM::Result SerialChannel::cancelCriticalErrorQuery() { return control(IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY); }

GSM::Result SerialChannel::devicesUnmated() { return control(IOCTL_MPX_DEVICES_UNMATED); }

GSM::Result SerialChannel::queryDeviceId(bool& replaced) {
  DWORD id = 0;
  const GSM::Result result = control(IOCTL_MPX_QUERY_DEVID, &id, sizeof id);
  replaced = result.isOk() && id != kDeviceIdJacket;
  return result;
}

// A failed counter or GPRS query is that call's failure only: the channel
// itself still works, so the open status (which every command submission
// starts from) is left alone.
GSM::Result SerialChannel::getByteCounters(DWORD& sent, DWORD& received) {
  sent = received = 0;
  const GSM::Result status = getOpenStatus();
  if (!status.isOk()) return status;
  DWORD counters[4] = {};
  const GSM::Result result = control(IOCTL_COM_GET_DATA_COUNTS, counters, sizeof counters);
  if (result.isOk()) {
    sent = counters[0] + counters[2];
    received = counters[1] + counters[3];
  }
  return result;
}

GSM::Result SerialChannel::isGprsActive(bool& active) {
  active = false;
  const GSM::Result status = getOpenStatus();
  if (!status.isOk()) return status;
  DWORD value = 0;
  const GSM::Result result = control(IOCTL_COM_IS_GPRS_ACTIVE, &value, sizeof value);
  active = result.isOk() && value != 0;
  return result;
}
