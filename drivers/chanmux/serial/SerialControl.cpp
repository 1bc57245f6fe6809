// The serial control codes of the parent port.
#include <cstring>

#include "hdk/LastError.h"
#include "ProcessExitNotice.h"
#include "SerialHead.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace chanmux {
namespace {

constexpr DWORD kErrorInvalidAccess = 12;
// Every end of a wait (an event raised, the mask set, the close, the
// process's exit) sets the open's signal: the wait is on that signal, and the
// bound only catches a close of the port this open never heard of. A slice of
// 100 ms made the multiplexer's read thread the idle handheld's busiest waker.
constexpr uint32_t kMaskWaitBackstopMs = 1000;

template <typename T>
bool give(const T& value, void* out, uint32_t outSize, uint32_t* returned) {
  if (!out || outSize < sizeof(T)) return hdk::failWith(ERROR_INVALID_PARAMETER);
  std::memcpy(out, &value, sizeof(T));
  if (returned) *returned = sizeof(T);
  return true;
}

template <typename T>
bool takeIn(T& value, const void* in, uint32_t inSize) {
  if (!in || inSize < sizeof(T)) return hdk::failWith(ERROR_INVALID_PARAMETER);
  std::memcpy(&value, in, sizeof(T));
  return true;
}

// The codes an open without read or write access may use.
bool allowedWithoutAccess(uint32_t code) {
  switch (code) {
    case IOCTL_SERIAL_GET_WAIT_MASK:
    case IOCTL_SERIAL_SET_WAIT_MASK:
    case IOCTL_SERIAL_WAIT_ON_MASK:
    case IOCTL_SERIAL_GET_MODEMSTATUS:
    case IOCTL_SERIAL_GET_PROPERTIES:
    case IOCTL_SERIAL_GET_TIMEOUTS: return true;
    default: return false;
  }
}

}  // namespace

bool SerialHead::waitOnMask(SerialOpenHead* open, uint32_t* events) {
  for (;;) {
    const uint32_t pending = open->pendingEvents.exchange(0);
    const uint32_t mask = open->waitMask;
    if (pending & mask) {
      *events = pending & mask;
      return true;
    }
    // An empty mask ends the wait, also one begun after the mask was
    // cleared: nothing could ever end it otherwise.
    if (open->aborted || mask == 0) {
      open->aborted = false;
      *events = 0;
      return true;
    }
    if (openCount_ == 0) return hdk::failWith(ERROR_INVALID_HANDLE);
    open->commEvent->wait(kMaskWaitBackstopMs);
  }
}

bool SerialHead::control(SerialOpenHead* open, uint32_t code, const void* in, uint32_t inSize, void* out,
                         uint32_t outSize, uint32_t* returned) {
  if (!open || openCount_ == 0) return hdk::failWith(ERROR_INVALID_HANDLE);
  // The ending process's threads leave their reads, writes and waits; its
  // close follows. An open without access may wait too, so it is heard alike.
  if (isProcessExitNotice(code, in, inSize)) {
    wakeUsers(open);
    return true;
  }
  if (!(open->access & (GENERIC_READ | GENERIC_WRITE)) && !allowedWithoutAccess(code))
    return hdk::failWith(kErrorInvalidAccess);
  if (returned) *returned = 0;
  ++open->users;
  struct Leave {
    SerialOpenHead* open;
    ~Leave() { --open->users; }
  } leave{open};

  switch (code) {
    case IOCTL_SERIAL_SET_BREAK_ON: hw_->setBreak(); return true;
    case IOCTL_SERIAL_SET_BREAK_OFF: hw_->clearBreak(); return true;
    case IOCTL_SERIAL_SET_DTR:
    case IOCTL_SERIAL_CLR_DTR:
      if (dcb_.fDtrControl == DTR_CONTROL_HANDSHAKE) return hdk::failWith(ERROR_INVALID_PARAMETER);
      code == IOCTL_SERIAL_SET_DTR ? hw_->setDtr() : hw_->clearDtr();
      return true;
    case IOCTL_SERIAL_SET_RTS:
    case IOCTL_SERIAL_CLR_RTS:
      if (dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE) return hdk::failWith(ERROR_INVALID_PARAMETER);
      code == IOCTL_SERIAL_SET_RTS ? hw_->setRts() : hw_->clearRts();
      return true;
    case IOCTL_SERIAL_SET_XOFF:
      if (xonXoff_) txStoppedByXoff_ = true;
      return true;
    case IOCTL_SERIAL_SET_XON:
      if (xonXoff_) txStoppedByXoff_ = false;
      return true;
    case IOCTL_SERIAL_GET_WAIT_MASK: return give(open->waitMask.load(), out, outSize, returned);
    case IOCTL_SERIAL_SET_WAIT_MASK: {
      uint32_t mask = 0;
      if (!takeIn(mask, in, inSize)) return false;
      open->waitMask = mask;
      // A wait in progress ends with no event.
      open->aborted = true;
      open->commEvent->set();
      recomputeMask();
      return true;
    }
    case IOCTL_SERIAL_WAIT_ON_MASK: {
      if (!out || outSize < sizeof(uint32_t)) return hdk::failWith(ERROR_INVALID_PARAMETER);
      open->aborted = false;
      uint32_t events = 0;
      if (!waitOnMask(open, &events)) return false;
      return give(events, out, outSize, returned);
    }
    case IOCTL_SERIAL_GET_COMMSTATUS: {
      SERIAL_DEV_STATUS status{};
      status.Errors = hw_->status(status.ComStat);
      status.ComStat.cbInQue = static_cast<DWORD>(ringUsed());
      status.ComStat.cbOutQue = writeInProgress_;
      status.ComStat.fXoffHold = txStoppedByXoff_ ? 1 : 0;
      status.ComStat.fXoffSent = xoffSent_ ? 1 : 0;
      return give(status, out, outSize, returned);
    }
    case IOCTL_SERIAL_GET_MODEMSTATUS: return give(hw_->modemStatus(), out, outSize, returned);
    case IOCTL_SERIAL_GET_PROPERTIES: return give(hw_->properties(), out, outSize, returned);
    case IOCTL_SERIAL_SET_TIMEOUTS: {
      COMMTIMEOUTS timeouts{};
      if (!takeIn(timeouts, in, inSize)) return false;
      timeouts_ = timeouts;
      hw_->setTimeouts(timeouts);
      return true;
    }
    case IOCTL_SERIAL_GET_TIMEOUTS: return give(timeouts_, out, outSize, returned);
    case IOCTL_SERIAL_PURGE: {
      uint32_t flags = 0;
      if (!takeIn(flags, in, inSize)) return false;
      hw_->purge(flags);
      if (flags & PURGE_RXCLEAR) purgeReceive();
      if (flags & PURGE_RXABORT) {
        readAborted_ = true;
        readEvent_->set();
      }
      if (flags & PURGE_TXABORT) {
        writeAborted_ = true;
        transmitEvent_->set();
      }
      return true;
    }
    case IOCTL_SERIAL_SET_QUEUE_SIZE:
      if (!in || inSize < sizeof(SERIAL_QUEUE_SIZES)) return hdk::failWith(ERROR_INVALID_PARAMETER);
      return true;
    case IOCTL_SERIAL_IMMEDIATE_CHAR: {
      uint8_t octet = 0;
      if (!takeIn(octet, in, inSize)) return false;
      hw_->sendCharacter(octet);
      return true;
    }
    case IOCTL_SERIAL_GET_DCB: return give(dcb_, out, outSize, returned);
    case IOCTL_SERIAL_SET_DCB: {
      DCB dcb{};
      if (!takeIn(dcb, in, inSize)) return false;
      applyDcb(dcb, true);
      return true;
    }
    case IOCTL_SERIAL_ENABLE_IR: return HWHead::enableInfrared() || hdk::failWith(ERROR_INVALID_PARAMETER);
    case IOCTL_SERIAL_DISABLE_IR: return HWHead::disableInfrared();
    default: return HWHead::control() || hdk::failWith(ERROR_INVALID_PARAMETER);
  }
}

}  // namespace chanmux
