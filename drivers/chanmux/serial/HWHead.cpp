#include "HWHead.h"

#include <algorithm>

#include "BaudRateTable.h"
#include "Uart16550Registers.h"
#include "hdk/PortSpace.h"

namespace chanmux {

using namespace uart16550;

namespace {

constexpr uint32_t kAfterConfigureMs = 200;
constexpr uint32_t kFlagPollMs = 250;
constexpr int kFlagPolls = 10;
constexpr uint8_t kFlagOctet = 0xF9;
constexpr int kDrainPolls = 100;
constexpr uint32_t kDrainPollMs = 10;
constexpr uint32_t kSendCharacterWaitMs = 1000;
// Bounds loops over registers that a broken card might never let go of.
constexpr int kMaxInterruptClears = 64;

COMMPROP makeProperties() {
  COMMPROP p{};
  p.wPacketLength = 0xFFFF;
  p.wPacketVersion = 0xFFFF;
  p.dwServiceMask = 1;  // serial
  p.dwMaxTxQueue = 16;
  p.dwMaxRxQueue = 16;
  p.dwMaxBaud = 0x20000;  // user-defined
  p.dwProvSubType = 1;    // RS-232
  p.dwProvCapabilities = 0x1FF;
  p.dwSettableParams = 0x7F;
  p.dwSettableBaud = 0x1007FFFB;
  p.wSettableData = 15;
  p.wSettableStopParity = 0x1F05;
  return p;
}

}  // namespace

HWHead::HWHead(UartCard& card, MuxEnvironment& environment, TraceLog& trace, Settings settings, RaiseEvents raise,
               InterruptHandler handler)
    : card_(card),
      environment_(environment),
      trace_(trace),
      settings_(settings),
      raise_(std::move(raise)),
      handler_(std::move(handler)),
      transmitEvent_(environment.createSignal(false, false)),
      properties_(makeProperties()) {}

std::unique_ptr<HWHead> HWHead::init(UartCard& card, MuxEnvironment& environment, TraceLog& trace, Settings settings,
                                     RaiseEvents raise, InterruptHandler handler) {
  std::unique_ptr<HWHead> head(
      new HWHead(card, environment, trace, settings, std::move(raise), std::move(handler)));
  if (!head->transmitEvent_) return nullptr;
  if (!card.configure()) {
    trace.error("SC_Init: Error - Failed to configure the card");
    return nullptr;
  }
  head->initRegisters();
  environment.sleep(kAfterConfigureMs);
  card.resetModem();
  return head;
}

HWHead::~HWHead() {
  while (openCount_ > 0) close();
  card_.deregister();
}

uint8_t HWHead::in(unsigned reg) {
  if (reg == SCR && settings_.noScratchPad) return scratch_;
  return READ_PORT_UCHAR(base_ + reg * granularity_);
}

void HWHead::out(unsigned reg, uint8_t value) {
  if (reg == SCR && settings_.noScratchPad) {
    scratch_ = value;
    return;
  }
  WRITE_PORT_UCHAR(base_ + reg * granularity_, value);
}

void HWHead::initRegisters() {
  base_ = card_.ioBase();
  granularity_ = card_.granularity();
  out(IER, 0);
  clearPendingInterrupts();
}

void HWHead::clearPendingInterrupts() {
  std::lock_guard lock(registerLock_);
  hdk::hw::AccessGuard guard;
  for (int i = 0; i < kMaxInterruptClears && !card_.cardRemoved() && !guard.faulted(); ++i) {
    if (in(IIR) & IIR_NO_INTERRUPT) break;
    readLsr();
    out(FCR, fcr_ | FCR_RCVR_FIFO_RESET);
    readMsr();
  }
}

uint8_t HWHead::readLsr() {
  const uint8_t lsr = in(LSR);
  lsr_ = lsr;
  uint32_t events = 0;
  if (lsr & LSR_OE) {
    ++overruns_;
    errors_ |= CE_OVERRUN;
  }
  if (lsr & LSR_PE) errors_ |= CE_RXPARITY;
  if (lsr & LSR_FE) errors_ |= CE_FRAME;
  if (lsr & (LSR_OE | LSR_PE | LSR_FE)) events |= EV_ERR;
  if (lsr & LSR_BI) events |= EV_BREAK;
  if (events && raise_) raise_(events);
  return lsr;
}

uint8_t HWHead::readMsr() {
  const uint8_t msr = in(MSR);
  msr_ = msr;
  uint32_t events = 0;
  if (msr & MSR_DCTS) events |= EV_CTS;
  if (msr & MSR_DDSR) events |= EV_DSR;
  if (msr & MSR_TERI) events |= EV_RING;
  if (msr & MSR_DDCD) events |= EV_RLSD;
  if (events && raise_) raise_(events);
  return msr;
}

bool HWHead::open() {
  if (openCount_ > 0) {
    ++openCount_;
    return true;
  }
  if (card_.cardRemoved()) return false;
  if (!card_.restartConfiguration()) {
    trace_.error("SC_OPEN - Failed to start card");
    return false;
  }
  base_ = card_.ioBase();
  granularity_ = card_.granularity();
  hdk::hw::AccessGuard guard;
  out(IER, 0);
  clearPendingInterrupts();
  if (!settings_.noScratchPad) {
    out(SCR, kScratchProbe);
    out(IER, 0);
    if (in(SCR) != kScratchProbe || guard.faulted()) {
      trace_.error("SC_OPEN - ERROR : UART not responding");
      card_.deregister();
      return false;
    }
  }
  fifoOn_ = true;
  slOpen();
  if (!card_.requestInterrupt(handler_)) {
    trace_.error("SC_OPEN - Failed to request the card's interrupt");
    out(IER, 0);
    out(MCR, 0);
    return false;
  }
  ++openCount_;
  return true;
}

void HWHead::slOpen() {
  fcr_ = lsr_ = 0;
  iir_ = 0;
  msr_ = 0;
  errors_ = 0;
  overruns_ = 0;
  ctsHold_ = dsrHold_ = transmitKick_ = false;
  // The receiver needs its rate before it can hear the modem's flag.
  out(LCR, 0x03);  // 8 bits, 1 stop bit, no parity
  baudRate_ = 0;
  byteSize_ = parity_ = stopBits_ = 0xFF;
  setBaudRate(dcb_.BaudRate);
  {
    std::lock_guard lock(registerLock_);
    hdk::hw::AccessGuard guard;
    // A modem that restarted announces itself with flags once RTS rises; one
    // that kept its state through a suspend does not.
    if (!card_.resumed()) {
      out(MCR, in(MCR) | MCR_RTS);
      for (int attempt = 0; attempt < kFlagPolls && !guard.faulted(); ++attempt) {
        const uint8_t octet = in(RBR);
        trace_.information("SL_Open: dwRetryCount1=%d, RxReg=0x%X", attempt, octet);
        if (octet == kFlagOctet) break;
        environment_.sleep(kFlagPollMs);
      }
    }
    out(IER, kIerNoTransmit);
    out(MCR, MCR_OUT2);
  }
  setByteSize(dcb_.ByteSize);
  setStopBits(dcb_.StopBits);
  setParity(dcb_.Parity);
  if (fifoOn_) {
    out(FCR, kFcrStart);
    fcr_ = kFcrShadow;
  }
  clearPendingInterrupts();
  std::lock_guard lock(registerLock_);
  readMsr();
  readLsr();
}

void HWHead::close() {
  if (openCount_ == 0) return;
  if (--openCount_ > 0) return;
  hdk::hw::AccessGuard guard;
  for (int i = 0; i < kDrainPolls && !guard.faulted(); ++i) {
    if (!(in(IER) & IER_ETBEI) || (in(LSR) & LSR_TEMT)) break;
    environment_.sleep(kDrainPollMs);
  }
  card_.releaseInterrupt();
  std::lock_guard lock(registerLock_);
  out(IER, 0);
  out(MCR, 0);
  in(IIR);
}

uint32_t HWHead::receive(uint8_t* target, uint32_t& count) {
  hdk::hw::AccessGuard guard;
  uint32_t copied = 0;
  while (copied < count) {
    const uint8_t lsr = readLsr();
    if (guard.faulted() || !(lsr & LSR_DR)) break;
    uint8_t octet = in(RBR);
    if (guard.faulted()) break;
    if (dcb_.fDsrSensitivity && !(msr_ & MSR_DSR)) continue;
    if (dcb_.fNull && octet == 0) continue;
    if ((lsr & LSR_PE) && dcb_.fErrorChar) octet = static_cast<uint8_t>(dcb_.ErrorChar);
    if (octet == static_cast<uint8_t>(dcb_.EvtChar) && raise_) raise_(EV_RXFLAG);
    target[copied++] = octet;
  }
  count = copied;
  return overruns_.exchange(0);
}

uint32_t HWHead::interruptType() {
  hdk::hw::AccessGuard guard;
  const uint8_t iir = in(IIR);
  uint32_t type = kInterruptNone;
  if (!guard.faulted()) {
    iir_ = iir;
    if (!(iir & IIR_NO_INTERRUPT)) {
      switch (iir & IIR_ID_MASK) {
        case IIR_MODEM_STATUS: type = kInterruptModem; break;
        case IIR_THRE: type = kInterruptTransmit; break;
        case IIR_RECEIVED_DATA:
        case IIR_CHARACTER_TIMEOUT: type = kInterruptReceive; break;
        case IIR_LINE_STATUS: type = kInterruptLine; break;
        default: break;
      }
    }
  }
  if (transmitKick_.exchange(false)) type |= kInterruptTransmit;
  return type;
}

void HWHead::modemInterrupt() {
  hdk::hw::AccessGuard guard;
  const uint8_t msr = readMsr();
  if (guard.faulted()) return;
  bool release = false;
  if (ctsHold_ && (msr & MSR_CTS)) {
    ctsHold_ = false;
    release = true;
  }
  if (dsrHold_ && (msr & MSR_DSR)) {
    dsrHold_ = false;
    release = true;
  }
  if (release) {
    out(IER, kIerAll);
    transmitKick_ = true;
  }
}

void HWHead::lineInterrupt() { readLsr(); }

void HWHead::transmitInterrupt() {
  out(IER, kIerNoTransmit);
  transmitEvent_->set();
}

uint32_t HWHead::putOctets(const uint8_t* source, uint32_t count, uint32_t& taken) {
  taken = 0;
  errors_ &= ~static_cast<uint32_t>(CE_TXFULL);
  // The hold is noted before the line is looked at again, so a modem
  // interrupt that brings the line back in between always sees the hold and
  // releases it.
  if (dcb_.fOutxCtsFlow && !(msr_ & MSR_CTS)) {
    ctsHold_ = true;
    if (!(msr_ & MSR_CTS)) {
      out(IER, kIerNoTransmit);
      return 0;
    }
    ctsHold_ = false;
  }
  if (dcb_.fOutxDsrFlow && !(msr_ & MSR_DSR)) {
    dsrHold_ = true;
    if (!(msr_ & MSR_DSR)) {
      out(IER, kIerNoTransmit);
      return 0;
    }
    dsrHold_ = false;
  }
  std::lock_guard lock(transmitLock_);
  hdk::hw::AccessGuard guard;
  const uint8_t lsr = readLsr();
  if (guard.faulted()) return 0;
  if (lsr & LSR_THRE) {
    const uint32_t room = iir_ >= IIR_FIFOS_ENABLED ? kFifoDepth : 1;
    const uint32_t n = std::min(count, room);
    for (uint32_t i = 0; i < n; ++i) out(THR, source[i]);
    if (guard.faulted()) return 0;
    taken = n;
  }
  out(IER, kIerAll);
  return 0;
}

void HWHead::setMcrBits(uint8_t bits, bool on) {
  std::lock_guard lock(registerLock_);
  const uint8_t mcr = in(MCR);
  out(MCR, on ? mcr | bits : mcr & ~bits);
}

void HWHead::clearDtr() { setMcrBits(MCR_DTR, false); }
void HWHead::setDtr() { setMcrBits(MCR_DTR, true); }
void HWHead::clearRts() { setMcrBits(MCR_RTS, false); }
void HWHead::setRts() { setMcrBits(MCR_RTS, true); }

void HWHead::clearBreak() {
  std::lock_guard lock(registerLock_);
  out(LCR, in(LCR) & ~LCR_BREAK);
}

void HWHead::setBreak() {
  std::lock_guard lock(registerLock_);
  out(LCR, in(LCR) | LCR_BREAK);
}

void HWHead::sendCharacter(uint8_t octet) {
  std::lock_guard lock(transmitLock_);
  hdk::hw::AccessGuard guard;
  while (!(readLsr() & LSR_THRE) && !guard.faulted()) {
    out(IER, kIerAll);
    if (!transmitEvent_->wait(kSendCharacterWaitMs)) break;
  }
  out(THR, octet);
}

uint32_t HWHead::status(COMSTAT& comstat) {
  comstat = COMSTAT{};
  comstat.fCtsHold = ctsHold_ ? 1 : 0;
  comstat.fDsrHold = dsrHold_ ? 1 : 0;
  return errors_.exchange(0);
}

void HWHead::reset() {
  errors_ = 0;
  out(IER, kIerNoTransmit);
}

uint32_t HWHead::modemStatus() {
  std::lock_guard lock(registerLock_);
  return readMsr() & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
}

uint8_t HWHead::msrRegister() {
  std::lock_guard lock(registerLock_);
  hdk::hw::AccessGuard guard;
  const uint8_t msr = readMsr();
  return guard.faulted() ? 0 : msr;
}

void HWHead::purge(uint32_t flags) {
  std::lock_guard lock(registerLock_);
  if (flags & PURGE_TXCLEAR) out(FCR, fcr_ | FCR_XMIT_FIFO_RESET);
  if (flags & PURGE_RXCLEAR) out(FCR, fcr_ | FCR_RCVR_FIFO_RESET);
}

bool HWHead::setDcb(const DCB& dcb) {
  bool ok = true;
  if (openCount_ > 0) {
    if (dcb.BaudRate != baudRate_) {
      drainTransmitter();
      ok = setBaudRate(dcb.BaudRate) && ok;
    }
    if (dcb.ByteSize != byteSize_) ok = setByteSize(dcb.ByteSize) && ok;
    if (dcb.Parity != parity_) ok = setParity(dcb.Parity) && ok;
    if (dcb.StopBits != stopBits_) ok = setStopBits(dcb.StopBits) && ok;
  }
  dcb_ = dcb;
  return ok;
}

// Octets still in the UART when the rate changes would leave at the new rate,
// garbled for the peer (the boot loader's download before its faster rate).
void HWHead::drainTransmitter() {
  hdk::hw::AccessGuard guard;
  for (int i = 0; i < kDrainPolls && !guard.faulted(); ++i) {
    if (in(LSR) & LSR_TEMT) break;
    environment_.sleep(kDrainPollMs);
  }
}

bool HWHead::setBaudRate(uint32_t rate) {
  const auto divisor = baudDivisor(rate);
  if (!divisor) return false;
  std::lock_guard lock(registerLock_);
  const uint8_t lcr = in(LCR);
  out(LCR, lcr | LCR_DLAB);
  out(DLL, static_cast<uint8_t>(*divisor & 0xFF));
  out(DLM, static_cast<uint8_t>(*divisor >> 8));
  out(LCR, lcr & ~LCR_DLAB);
  baudRate_ = rate;
  return true;
}

bool HWHead::setByteSize(uint8_t size) {
  if (size < 5 || size > 8) return false;
  std::lock_guard lock(registerLock_);
  out(LCR, (in(LCR) & ~LCR_WLS) | static_cast<uint8_t>(size - 5));
  byteSize_ = size;
  return true;
}

bool HWHead::setParity(uint8_t parity) {
  static constexpr uint8_t kBits[] = {0x00, 0x08, 0x18, 0x28, 0x38};  // none, odd, even, mark, space
  if (parity > SPACEPARITY) return false;
  std::lock_guard lock(registerLock_);
  out(LCR, (in(LCR) & ~LCR_PARITY) | kBits[parity]);
  parity_ = parity;
  return true;
}

bool HWHead::setStopBits(uint8_t stopBits) {
  if (stopBits > TWOSTOPBITS) return false;
  std::lock_guard lock(registerLock_);
  const uint8_t lcr = in(LCR);
  out(LCR, stopBits == ONESTOPBIT ? lcr & ~LCR_STB : lcr | LCR_STB);
  stopBits_ = stopBits;
  return true;
}

}  // namespace chanmux
