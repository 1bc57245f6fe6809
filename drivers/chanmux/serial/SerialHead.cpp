#include "SerialHead.h"

#include <algorithm>
#include <cstring>

#include "win32/errors.h"
#include "win32/files.h"

namespace chanmux {
namespace {

// Not among the platform's error names yet: the access asked for is not allowed.
constexpr DWORD kErrorInvalidAccess = 12;
constexpr int kCloseRetries = 20;
constexpr uint32_t kCloseRetryMs = 100;
constexpr uint32_t kXoffWaitMs = 10;
// Long waits are cut into slices so that an abort or a close is noticed.
constexpr uint32_t kWaitSliceMs = 100;
constexpr size_t kScratchSize = 16;

// Waits for `signal` up to `ms` (kWaitForever: no limit) in slices, giving up
// early when `stop` says so. True when the signal came.
template <typename Stop>
bool waitSliced(MuxSignal& signal, uint64_t ms, Stop stop) {
  for (uint64_t left = ms;;) {
    const uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>(left, kWaitSliceMs));
    if (signal.wait(slice)) return true;
    if (stop()) return false;
    if (ms != kWaitForever) {
      left -= slice;
      if (left == 0) return false;
    }
  }
}

bool hasDataAccess(const SerialOpenHead* open) { return open->access & (GENERIC_READ | GENERIC_WRITE); }

DCB defaultDcb() {
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = 115200;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.XonLim = 512;
  dcb.XoffLim = 128;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.ErrorChar = 0x0D;
  dcb.EofChar = 0x0D;
  dcb.EvtChar = 0x0D;
  return dcb;
}

}  // namespace

SerialHead::SerialHead(MuxEnvironment& environment, TraceLog& trace)
    : environment_(environment),
      trace_(trace),
      readEvent_(environment.createSignal(false, false)),
      transmitEvent_(environment.createSignal(false, false)),
      dcb_(defaultDcb()),
      ring_(kRingSize) {}

std::unique_ptr<SerialHead> SerialHead::init(UartCard& card, MuxEnvironment& environment, TraceLog& trace,
                                             HWHead::Settings settings) {
  std::unique_ptr<SerialHead> head(new SerialHead(environment, trace));
  if (!head->readEvent_ || !head->transmitEvent_) return nullptr;
  SerialHead* self = head.get();
  head->hw_ = HWHead::init(
      card, environment, trace, settings, [self](uint32_t events) { self->raiseEvents(events); },
      [self] { self->eventHandler(); });
  if (!head->hw_) return nullptr;
  return head;
}

SerialHead::~SerialHead() {
  std::vector<SerialOpenHead*> opens;
  {
    std::lock_guard lock(openListLock_);
    opens.assign(opens_.begin(), opens_.end());
  }
  for (SerialOpenHead* open : opens) close(open);
  hw_.reset();
}

size_t SerialHead::ringUsed() const {
  const size_t w = writeIndex_, r = readIndex_;
  return (w + kRingSize - r) % kRingSize;
}

SerialOpenHead* SerialHead::open(uint32_t access, uint32_t share) {
  std::lock_guard lock(openListLock_);
  if ((access & (GENERIC_READ | GENERIC_WRITE)) && accessOwner_) {
    SetLastError(kErrorInvalidAccess);
    return nullptr;
  }
  auto open = std::make_unique<SerialOpenHead>();
  open->head = this;
  open->access = access;
  open->share = share;
  open->commEvent = environment_.createSignal(false, false);
  if (!open->commEvent) {
    SetLastError(ERROR_OPEN_FAILED);
    return nullptr;
  }
  if (openCount_ == 0) {
    dcb_ = defaultDcb();
    received_ = sent_ = dropped_ = writeInProgress_ = 0;
    xonXoff_ = txStoppedByXoff_ = xoffSent_ = dtrLoweredByFlow_ = rtsLoweredByFlow_ = false;
    readAborted_ = writeAborted_ = false;
    applyDcb(dcb_, false);
    hw_->setTimeouts(timeouts_);
    if (!hw_->open()) {
      SetLastError(ERROR_OPEN_FAILED);
      return nullptr;
    }
    hw_->purge(PURGE_RXCLEAR);
    {
      std::lock_guard ring(ringLock_);
      readIndex_ = writeIndex_ = 0;
    }
    applyDcb(dcb_, true);
  } else {
    applyDcb(dcb_, true);
  }
  ++openCount_;
  if (access & (GENERIC_READ | GENERIC_WRITE)) accessOwner_ = open.get();
  opens_.push_back(open.get());
  return open.release();
}

void SerialHead::wakeUsers(SerialOpenHead* open) {
  open->aborted = true;
  open->waitMask = 0;
  open->commEvent->set();
  if (hasDataAccess(open)) {
    readEvent_->set();
    transmitEvent_->set();
  }
}

bool SerialHead::close(SerialOpenHead* open) {
  if (!open || openCount_ == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  {
    std::lock_guard lock(openListLock_);
    if (std::find(opens_.begin(), opens_.end(), open) == opens_.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    opens_.remove(open);
    if (accessOwner_ == open) accessOwner_ = nullptr;
  }
  const bool last = --openCount_ == 0;
  recomputeMask();
  wakeUsers(open);
  for (int i = 0; i < kCloseRetries && open->users > 0; ++i) {
    environment_.sleep(kCloseRetryMs);
    wakeUsers(open);
  }
  if (last) hw_->close();
  // A user still inside after every retry keeps its record: leaking it is
  // safer than freeing it underneath.
  if (open->users == 0) delete open;
  return true;
}

void SerialHead::raiseEvents(uint32_t events) {
  if (!(unionMask_ & events)) return;
  std::lock_guard lock(openListLock_);
  for (SerialOpenHead* open : opens_)
    if (open->waitMask & events) {
      open->pendingEvents |= events;
      open->commEvent->set();
    }
}

void SerialHead::recomputeMask() {
  std::lock_guard lock(openListLock_);
  uint32_t mask = 0;
  for (SerialOpenHead* open : opens_) mask |= open->waitMask;
  unionMask_ = mask;
}

void SerialHead::eventHandler() {
  bool arrived = false;
  for (;;) {
    const uint32_t type = hw_->interruptType();
    if (type == HWHead::kInterruptNone) break;
    if (type & HWHead::kInterruptReceive) {
      receiveInterrupt(arrived);
      afterReceive();
    }
    if (type & HWHead::kInterruptTransmit) {
      hw_->transmitInterrupt();
      // The writer is woken only when it has something to decide: its write
      // is all taken, or the UART took nothing (held by CTS, DSR or XOFF).
      bool finished = true;
      if (txStoppedByXoff_ || !feedTransmitter(finished) || finished) transmitEvent_->set();
    }
    if (type & HWHead::kInterruptModem) hw_->modemInterrupt();
    if (type & HWHead::kInterruptLine) hw_->lineInterrupt();
    if (hw_->cardRemoved()) break;
  }
  if (arrived) {
    readEvent_->set();
    raiseEvents(EV_RXCHAR);
  }
}

void SerialHead::receiveInterrupt(bool& arrived) {
  const size_t w = writeIndex_, r = readIndex_;
  // The contiguous room after the write index, one octet short of the read index.
  size_t room = r > w ? r - w - 1 : kRingSize - w - (r == 0 ? 1 : 0);
  if (room == 0) {
    uint8_t scratch[kScratchSize];
    uint32_t n = kScratchSize;
    hw_->receive(scratch, n);
    if (n > 0) {
      dropped_ += n;
      trace_.error("Tossed %d bytes", static_cast<int>(n));
    }
    return;
  }
  uint32_t n = static_cast<uint32_t>(room);
  hw_->receive(&ring_[w], n);
  if (xonXoff_ && n > 0) {
    // Flow characters steer the transmitter and never reach the reader.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t octet = ring_[w + i];
      if (octet == static_cast<uint8_t>(dcb_.XoffChar) && dcb_.fOutX) txStoppedByXoff_ = true;
      else if (octet == static_cast<uint8_t>(dcb_.XonChar) && dcb_.fOutX) txStoppedByXoff_ = false;
      else ring_[w + kept++] = octet;
    }
    n = kept;
  }
  if (n == 0) return;
  writeIndex_ = (w + n) % kRingSize;
  received_ += n;
  arrived = true;
}

void SerialHead::afterReceive() {
  const size_t used = ringUsed();
  if (dcb_.fDtrControl == DTR_CONTROL_HANDSHAKE && !dtrLoweredByFlow_ && used > kRingSize * 3 / 4) {
    dtrLoweredByFlow_ = true;
    hw_->clearDtr();
  }
  if (dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE && !rtsLoweredByFlow_ && used > kRingSize * 3 / 4) {
    trace_.information("RTS_CONTROL_HANDSHAKE Clearing RTS");
    rtsLoweredByFlow_ = true;
    hw_->clearRts();
  }
  if (dcb_.fInX && !xoffSent_ && ringFree() <= dcb_.XoffLim) sendXoff();
}

void SerialHead::sendXoff() {
  xoffSent_ = true;
  hw_->sendCharacter(static_cast<uint8_t>(dcb_.XoffChar));
  if (!dcb_.fTXContinueOnXoff) txStoppedByXoff_ = true;
}

void SerialHead::sendXon() {
  xoffSent_ = false;
  hw_->sendCharacter(static_cast<uint8_t>(dcb_.XonChar));
  if (!dcb_.fTXContinueOnXoff) txStoppedByXoff_ = false;
}

void SerialHead::afterRead() {
  if (xoffSent_ && ringFree() > dcb_.XoffLim) sendXon();
  if (ringFree() > kRingSize / 2) {
    if (rtsLoweredByFlow_.exchange(false)) {
      trace_.information("RTS_CONTROL_HANDSHAKE Setting RTS");
      hw_->setRts();
    }
    if (dtrLoweredByFlow_.exchange(false)) hw_->setDtr();
  }
}

void SerialHead::evaluateRts() {
  if (dcb_.fRtsControl != RTS_CONTROL_HANDSHAKE) return;
  const size_t used = ringUsed();
  if (used > kRingSize * 3 / 4 && !rtsLoweredByFlow_.exchange(true)) {
    trace_.information("RTS_CONTROL_HANDSHAKE Clearing RTS");
    hw_->clearRts();
  } else if (used < kRingSize / 2 && rtsLoweredByFlow_.exchange(false)) {
    trace_.information("IOCTL:RTS_CONTROL_HANDSHAKE Setting RTS");
    hw_->setRts();
  }
}

int SerialHead::read(SerialOpenHead* open, uint8_t* buffer, uint32_t length) {
  return readWith(open, buffer, length, timeouts_);
}

int SerialHead::readReceived(SerialOpenHead* open, uint8_t* buffer, uint32_t length) {
  static constexpr COMMTIMEOUTS kAtOnce{MAXDWORD, 0, 0, 0, 0};
  return readWith(open, buffer, length, kAtOnce);
}

int SerialHead::readWith(SerialOpenHead* open, uint8_t* buffer, uint32_t length, const COMMTIMEOUTS& t) {
  if (!open || openCount_ == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!(open->access & GENERIC_READ)) {
    SetLastError(kErrorInvalidAccess);
    return -1;
  }
  ++open->users;
  uint64_t total = t.ReadTotalTimeoutConstant;
  if (t.ReadTotalTimeoutMultiplier != MAXDWORD) total += uint64_t(length) * t.ReadTotalTimeoutMultiplier;
  const uint32_t start = environment_.tickCount();
  uint32_t done = 0;
  int result = 0;
  readAborted_ = false;
  while (done < length) {
    size_t copied = 0;
    {
      std::lock_guard lock(ringLock_);
      while (done < length && ringUsed() > 0) {
        const size_t r = readIndex_, w = writeIndex_;
        const size_t chunk = std::min<size_t>(length - done, (w >= r ? w : kRingSize) - r);
        std::memcpy(buffer + done, &ring_[r], chunk);
        readIndex_ = (r + chunk) % kRingSize;
        done += static_cast<uint32_t>(chunk);
        copied += chunk;
      }
    }
    if (copied > 0) afterRead();
    if (done == length) break;
    // Interval all ones: what is there, at once (after waiting out the total for a first octet).
    if (t.ReadIntervalTimeout == MAXDWORD && (total == 0 || done > 0)) break;
    uint64_t wait = kWaitForever;
    if (done > 0 && t.ReadIntervalTimeout != 0) {
      wait = t.ReadIntervalTimeout;
    } else if (total > 0) {
      const uint32_t elapsed = environment_.tickCount() - start;
      if (elapsed >= total) break;
      wait = total - elapsed;
    }
    if (!waitSliced(*readEvent_, wait, [&] { return readAborted_ || open->aborted || openCount_ == 0; })) break;
    if (openCount_ == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      result = -1;
      break;
    }
    if (readAborted_ || open->aborted) break;
  }
  --open->users;
  return result < 0 ? -1 : static_cast<int>(done);
}

bool SerialHead::feedTransmitter(bool& finished) {
  std::lock_guard lock(pendingLock_);
  finished = pendingDone_ == pendingLength_;
  if (!pending_ || finished) return false;
  uint32_t taken = 0;
  hw_->putOctets(pending_ + pendingDone_, pendingLength_ - pendingDone_, taken);
  pendingDone_ += taken;
  sent_ += taken;
  writeInProgress_ = pendingLength_ - pendingDone_;
  finished = pendingDone_ == pendingLength_;
  return taken > 0;
}

int SerialHead::write(SerialOpenHead* open, const uint8_t* buffer, uint32_t length) {
  if (!open || openCount_ == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!(open->access & GENERIC_WRITE)) {
    SetLastError(kErrorInvalidAccess);
    return -1;
  }
  ++open->users;
  const COMMTIMEOUTS t = timeouts_;
  const uint64_t total = uint64_t(length) * t.WriteTotalTimeoutMultiplier + t.WriteTotalTimeoutConstant;
  const uint32_t start = environment_.tickCount();
  uint32_t done = 0;
  {
    std::lock_guard lock(transmitLock_);
    writeAborted_ = false;
    writeInProgress_ = length;
    {
      std::lock_guard pending(pendingLock_);
      pending_ = buffer;
      pendingLength_ = length;
      pendingDone_ = 0;
    }
    while (openCount_ > 0 && !open->aborted) {
      if (dcb_.fRtsControl == RTS_CONTROL_TOGGLE) hw_->setRts();
      bool finished = false;
      if (txStoppedByXoff_) {
        environment_.sleep(kXoffWaitMs);
      } else {
        feedTransmitter(finished);
        if (finished) break;
      }
      const uint32_t elapsed = environment_.tickCount() - start;
      if (total > 0 && elapsed >= total) break;
      const uint64_t wait = total > 0 ? total - elapsed : kWaitSliceMs;
      transmitEvent_->wait(static_cast<uint32_t>(std::min<uint64_t>(wait, kWaitSliceMs)));
      if (writeAborted_ || hw_->cardRemoved()) break;
    }
    {
      // Whatever the interrupt has not taken by now stays unsent.
      std::lock_guard pending(pendingLock_);
      done = pendingDone_;
      pending_ = nullptr;
      pendingLength_ = pendingDone_ = 0;
    }
    writeInProgress_ = 0;
  }
  raiseEvents(EV_TXEMPTY);
  if (dcb_.fRtsControl == RTS_CONTROL_TOGGLE) hw_->clearRts();
  --open->users;
  return static_cast<int>(done);
}

void SerialHead::applyDcb(const DCB& dcb, bool flowChanges) {
  hw_->setDcb(dcb);
  dcb_ = dcb;
  if (dcb.fDtrControl == DTR_CONTROL_DISABLE) hw_->clearDtr();
  else if (dcb.fDtrControl == DTR_CONTROL_ENABLE) hw_->setDtr();
  if (dcb.fRtsControl == RTS_CONTROL_DISABLE) hw_->clearRts();
  else if (dcb.fRtsControl == RTS_CONTROL_ENABLE) hw_->setRts();
  if (flowChanges) {
    const size_t used = ringUsed();
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE) {
      dtrLoweredByFlow_ = used > kRingSize * 3 / 4;
      dtrLoweredByFlow_ ? hw_->clearDtr() : hw_->setDtr();
    }
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) {
      rtsLoweredByFlow_ = used > kRingSize * 3 / 4;
      if (rtsLoweredByFlow_) {
        hw_->clearRts();
      } else {
        trace_.information("IOCTL:RTS_CONTROL_HANDSHAKE Setting RTS");
        hw_->setRts();
      }
    }
  }
  xonXoff_ = dcb.fOutX || dcb.fInX;
}

void SerialHead::purgeReceive() {
  {
    std::lock_guard lock(ringLock_);
    readIndex_ = writeIndex_.load();
  }
  if (xoffSent_) sendXon();
  if (rtsLoweredByFlow_.exchange(false)) hw_->setRts();
  if (dtrLoweredByFlow_.exchange(false)) hw_->setDtr();
}

}  // namespace chanmux
