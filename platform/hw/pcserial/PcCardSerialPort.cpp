#include "PcCardSerialPort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "hdk/Clock.h"
#include "hdk/PortSpace.h"
#include "win32/errors.h"

namespace hdk::hw {
namespace {

using namespace std::chrono_literals;

constexpr CARD_SOCKET_HANDLE kSocket{0, 0};

// 16550 registers and bits, by their data-sheet names.
constexpr unsigned RBR = 0, THR = 0, DLL = 0, IER = 1, DLM = 1, IIR = 2, FCR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6;
constexpr uint8_t IER_ERBFI = 0x01, IER_ETBEI = 0x02, IER_ELSI = 0x04, IER_EDSSI = 0x08;
constexpr uint8_t IIR_NO_INTERRUPT = 0x01, IIR_ID = 0x0F, IIR_MODEM_STATUS = 0x00, IIR_THRE = 0x02,
                  IIR_RECEIVED_DATA = 0x04, IIR_LINE_STATUS = 0x06, IIR_CHARACTER_TIMEOUT = 0x0C;
constexpr uint8_t FCR_ENABLE_CLEAR_TRIGGER_8 = 0x87, FCR_FIFO_ENABLE = 0x01, FCR_RCVR_FIFO_RESET = 0x02,
                  FCR_XMIT_FIFO_RESET = 0x04, FCR_TRIGGER_8 = 0x80;
constexpr uint8_t LCR_DLAB = 0x80, LCR_BREAK = 0x40, LCR_STB = 0x04;
constexpr uint8_t MCR_DTR = 0x01, MCR_RTS = 0x02, MCR_OUT2 = 0x08;
constexpr uint8_t LSR_DR = 0x01, LSR_OE = 0x02, LSR_PE = 0x04, LSR_FE = 0x08, LSR_BI = 0x10, LSR_THRE = 0x20,
                  LSR_TEMT = 0x40;
constexpr uint8_t MSR_DCTS = 0x01, MSR_DDSR = 0x02, MSR_TERI = 0x04, MSR_DDCD = 0x08, MSR_CTS = 0x10;
constexpr unsigned kFifoDepth = 16;
// The baud generator's input clock divided by 16.
constexpr DWORD kBaseRate = 115200;

constexpr size_t kRingSize = 8192;
// RTS handshake: lowered above three quarters of the ring, raised below half.
constexpr size_t kRtsOffAbove = kRingSize * 3 / 4, kRtsOnBelow = kRingSize / 2;

bool give(const void* data, DWORD size, BYTE* out, DWORD outSize, DWORD* returned) {
  if (!out || outSize < size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::memcpy(out, data, size);
  if (returned) *returned = size;
  return true;
}

DCB defaultDcb() {
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = CBR_115200;
  dcb.fBinary = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.ByteSize = 8;
  dcb.XonLim = 512;
  dcb.XoffLim = 128;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

std::optional<uint8_t> lineControl(const DCB& dcb) {
  if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS)
    return std::nullopt;
  static constexpr uint8_t kParity[] = {0x00, 0x08, 0x18, 0x28, 0x38};
  return uint8_t((dcb.ByteSize - 5) | (dcb.StopBits != ONESTOPBIT ? LCR_STB : 0) | kParity[dcb.Parity]);
}

}  // namespace

PcCardSerialPort* PcCardSerialPort::create() {
  std::unique_ptr<PcCardSerialPort> port(new PcCardSerialPort());
  CARD_REGISTER_PARMS parms{CLIENT_ATTR_IO_DRIVER, EVENT_MASK_CARD_DETECT | EVENT_MASK_POWER_MGMT,
                            reinterpret_cast<DWORD_PTR>(port.get())};
  port->client_ = CardRegisterClient(&PcCardSerialPort::onCardEvent, &parms);
  if (!port->client_) {
    SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
    return nullptr;
  }
  if (!port->setUpCard()) {
    SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
    return nullptr;  // the destructor gives the card back
  }
  port->dcb_ = defaultDcb();
  port->timeouts_ = {250, 10, 100, 0, 0};
  return port.release();
}

PcCardSerialPort::~PcCardSerialPort() {
  close();
  // Deregistering releases the window and the configuration, and waits for a
  // callback of this port that may be running.
  if (client_) CardDeregisterClient(client_);
}

bool PcCardSerialPort::setUpCard() {
  PARSED_CFTABLE table[8] = {};
  UINT32 count = std::size(table);
  STATUS status = CardGetParsedTuple(kSocket, CISTPL_CFTABLE_ENTRY, table, &count);
  if (status != CERR_SUCCESS && status != CERR_BAD_ARG_LENGTH) return false;
  count = std::min<UINT32>(count, std::size(table));
  auto entry = std::find_if(table, table + count, [](const PARSED_CFTABLE& e) {
    return e.NumIOEntries > 0 && e.IOLength[0] >= 7;  // eight ports for the UART
  });
  if (entry == table + count) return false;
  CARD_WINDOW_PARMS window{kSocket, WIN_ATTR_IO_SPACE, 8, 0};
  window_ = CardRequestWindow(client_, &window);
  if (!window_) return false;
  UINT32 granularity = 0;
  base_ = static_cast<PUCHAR>(CardMapWindow(window_, entry->IOBase[0], 8, &granularity));
  configIndex_ = entry->ConfigIndex;
  return base_ && granularity == 1 && configure();
}

bool PcCardSerialPort::configure() {
  CARD_CONFIG_INFO config{};
  config.hSocket = kSocket;
  config.fAttributes = CFG_ATTR_IRQ_STEERING;
  config.fInterfaceType = CFG_IFACE_MEMORY_IO;
  config.uVcc = 50;
  config.fRegisters = CFG_REGISTER_CONFIG | CFG_REGISTER_STATUS;
  config.uConfigReg = configIndex_;
  return CardRequestConfiguration(client_, &config) == CERR_SUCCESS;
}

std::optional<uint8_t> PcCardSerialPort::in(unsigned reg) {
  AccessGuard guard;
  uint8_t value = READ_PORT_UCHAR(base_ + reg);
  if (guard.faulted()) return std::nullopt;
  return value;
}

bool PcCardSerialPort::out(unsigned reg, uint8_t value) {
  AccessGuard guard;
  WRITE_PORT_UCHAR(base_ + reg, value);
  return !guard.faulted();
}

bool PcCardSerialPort::applyLine(const DCB& dcb) {
  auto lcr = lineControl(dcb);
  DWORD divisor = dcb.BaudRate ? (kBaseRate + dcb.BaudRate / 2) / dcb.BaudRate : 0;
  if (!lcr || divisor == 0 || divisor > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  lcr_ = *lcr | (lcr_ & LCR_BREAK);
  if (!out(LCR, LCR_DLAB) || !out(DLL, uint8_t(divisor)) || !out(DLM, uint8_t(divisor >> 8)) || !out(LCR, lcr_)) {
    SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
    return false;
  }
  return true;
}

// Under mutex_: the line as the DCB says, FIFOs on, interrupts on.
bool PcCardSerialPort::program() {
  if (!out(IER, 0) || !applyLine(dcb_)) return false;
  mcr_ = MCR_OUT2;
  if (dcb_.fDtrControl != DTR_CONTROL_DISABLE) mcr_ |= MCR_DTR;
  if (dcb_.fRtsControl == RTS_CONTROL_ENABLE || dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE) mcr_ |= MCR_RTS;
  bool ok = out(FCR, FCR_ENABLE_CLEAR_TRIGGER_8) && out(MCR, mcr_);
  // Whatever was pending from before is read away.
  for (unsigned reg : {LSR, MSR, IIR, RBR}) ok = ok && in(reg).has_value();
  return ok && out(IER, IER_ERBFI | IER_ELSI | IER_EDSSI);
}

bool PcCardSerialPort::open() {
  std::lock_guard lock(mutex_);
  if (open_) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (removed_) {
    SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
    return false;
  }
  dcb_ = defaultDcb();
  timeouts_ = {250, 10, 100, 0, 0};
  ring_.clear();
  errors_ = pending_ = mask_ = 0;
  if (!program()) {
    SetLastError(ERROR_OPEN_FAILED);
    return false;
  }
  if (CardRequestIRQ(client_, kSocket, &PcCardSerialPort::onInterrupt, reinterpret_cast<DWORD_PTR>(this)) !=
      CERR_SUCCESS) {
    out(IER, 0);
    SetLastError(ERROR_OPEN_FAILED);
    return false;
  }
  open_ = true;
  return true;
}

void PcCardSerialPort::close() {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    open_ = false;
    ++maskGeneration_;
  }
  changed_.notify_all();
  // Released outside the lock: the interrupt routine may be waiting for it.
  CardReleaseIRQ(client_, kSocket);
  std::lock_guard lock(mutex_);
  out(IER, 0);
  out(MCR, 0);
}

bool PcCardSerialPort::cardGone() {
  if (!removed_) return false;
  SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
  return true;
}

void PcCardSerialPort::raise(DWORD events) {
  pending_ |= events;
  changed_.notify_all();
}

// The card's interrupt: every pending source, highest priority first, until
// the UART reports none (or the card is gone).
void PcCardSerialPort::serviceInterrupt() {
  std::lock_guard lock(mutex_);
  if (!open_) return;
  for (int round = 0; round < 64; ++round) {
    auto iir = in(IIR);
    if (!iir || (*iir & IIR_NO_INTERRUPT)) return;
    switch (*iir & IIR_ID) {
      case IIR_LINE_STATUS: {
        auto lsr = in(LSR).value_or(0);
        if (lsr & LSR_OE) errors_ |= CE_OVERRUN;
        if (lsr & LSR_PE) errors_ |= CE_RXPARITY;
        if (lsr & LSR_FE) errors_ |= CE_FRAME;
        if (lsr & LSR_BI) errors_ |= CE_BREAK;
        raise(((lsr & (LSR_OE | LSR_PE | LSR_FE)) ? EV_ERR : 0) | ((lsr & LSR_BI) ? EV_BREAK : 0));
        break;
      }
      case IIR_RECEIVED_DATA:
      case IIR_CHARACTER_TIMEOUT: {
        bool any = false;
        for (auto lsr = in(LSR); lsr && (*lsr & LSR_DR); lsr = in(LSR)) {
          auto octet = in(RBR);
          if (!octet) return;
          if (ring_.size() >= kRingSize) {
            errors_ |= CE_RXOVER;  // no room: dropped
          } else {
            ring_.push_back(*octet);
            any = true;
          }
        }
        if (dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE && ring_.size() > kRtsOffAbove && (mcr_ & MCR_RTS))
          setModemControl(MCR_RTS, false);
        if (any) raise(EV_RXCHAR);
        break;
      }
      case IIR_THRE:
        out(IER, IER_ERBFI | IER_ELSI | IER_EDSSI);  // the writer polls; one report is enough
        raise(EV_TXEMPTY);
        break;
      case IIR_MODEM_STATUS: {
        auto msr = in(MSR).value_or(0);
        raise(((msr & MSR_DCTS) ? EV_CTS : 0) | ((msr & MSR_DDSR) ? EV_DSR : 0) | ((msr & MSR_TERI) ? EV_RING : 0) |
              ((msr & MSR_DDCD) ? EV_RLSD : 0));
        break;
      }
      default:
        return;  // an identification the 16550 never gives: leave it
    }
  }
}

bool PcCardSerialPort::setModemControl(uint8_t bit, bool on) {
  mcr_ = on ? (mcr_ | bit) : (mcr_ & ~bit);
  return out(MCR, mcr_);
}

DWORD PcCardSerialPort::read(void* buffer, DWORD count) {
  std::unique_lock lock(mutex_);
  if (cardGone()) return DWORD(-1);
  COMMTIMEOUTS t = timeouts_;
  bool immediate = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                   t.ReadTotalTimeoutConstant == 0;
  bool hasTotal = t.ReadTotalTimeoutMultiplier != MAXDWORD &&
                  (t.ReadTotalTimeoutConstant != 0 || t.ReadTotalTimeoutMultiplier != 0);
  bool hasInterval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
  uint64_t totalDeadline = hasTotal ? clock::now() + t.ReadTotalTimeoutConstant + uint64_t{count} *
                                                                                       t.ReadTotalTimeoutMultiplier
                                    : clock::kNoDeadline;
  auto* to = static_cast<uint8_t*>(buffer);
  DWORD got = 0;
  unsigned generation = maskGeneration_;
  while (got < count) {
    while (got < count && !ring_.empty()) {
      to[got++] = ring_.front();
      ring_.pop_front();
    }
    if (dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE && ring_.size() < kRtsOnBelow && !(mcr_ & MCR_RTS))
      setModemControl(MCR_RTS, true);
    if (got == count || immediate) break;
    uint64_t deadline = totalDeadline;
    if (hasInterval && got > 0) deadline = std::min(deadline, clock::now() + t.ReadIntervalTimeout);
    clock::waitUntil(changed_, lock, deadline,
                     [&] { return !ring_.empty() || removed_ || maskGeneration_ != generation; });
    if (removed_ || maskGeneration_ != generation) break;
    if (ring_.empty()) break;  // timed out
  }
  if (got == 0 && cardGone()) return DWORD(-1);
  return got;
}

DWORD PcCardSerialPort::write(const void* buffer, DWORD count) {
  std::lock_guard transmit(transmitMutex_);
  COMMTIMEOUTS t;
  bool ctsFlow;
  {
    std::lock_guard lock(mutex_);
    if (cardGone()) return DWORD(-1);
    t = timeouts_;
    ctsFlow = dcb_.fOutxCtsFlow;
  }
  uint64_t total = uint64_t{count} * t.WriteTotalTimeoutMultiplier + t.WriteTotalTimeoutConstant;
  uint64_t deadline = total ? clock::now() + total : clock::kNoDeadline;
  auto* from = static_cast<const uint8_t*>(buffer);
  DWORD sent = 0;
  while (sent < count) {
    {
      std::lock_guard lock(mutex_);
      if (cardGone()) return sent ? sent : DWORD(-1);
      auto lsr = in(LSR);
      auto msr = ctsFlow ? in(MSR) : std::optional<uint8_t>(MSR_CTS);
      if (!lsr || !msr) {
        removed_ = true;  // the card faults: it is gone, whatever its event says later
        continue;
      }
      if ((*lsr & LSR_THRE) && (*msr & MSR_CTS)) {
        for (unsigned i = 0; i < kFifoDepth && sent < count; ++i) out(THR, from[sent++]);
        continue;
      }
    }
    if (clock::now() >= deadline) break;
    std::this_thread::sleep_for(500us);
  }
  return sent;
}

void PcCardSerialPort::drainTransmitter() {
  // At most the FIFO and the shift register, at the slowest rate the port
  // takes; a card that stops answering ends the wait at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (cardGone()) return;
      auto lsr = in(LSR);
      if (!lsr || (*lsr & LSR_TEMT)) return;
    }
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(200us);
  }
}

BOOL PcCardSerialPort::waitOnMask(BYTE* out, DWORD outSize, DWORD* returned) {
  std::unique_lock lock(mutex_);
  if (!out || outSize < sizeof(DWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  unsigned generation = maskGeneration_;
  DWORD events = 0;
  // A changed mask, a close or the card's removal ends the wait with no event.
  changed_.wait(lock, [&] { return (pending_ & mask_) || maskGeneration_ != generation || removed_; });
  if (maskGeneration_ == generation && !removed_) {
    events = pending_ & mask_;
    pending_ &= ~events;
  }
  return give(&events, sizeof events, out, outSize, returned);
}

BOOL PcCardSerialPort::ioControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                                 DWORD* returned) {
  auto needIn = [&](DWORD size) {
    if (in && inSize >= size) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  };
  if (code == IOCTL_SERIAL_WAIT_ON_MASK) return waitOnMask(out, outSize, returned);
  if (code == IOCTL_PSL_NOTIFY) return TRUE;
  // New line settings wait for the octets already written to leave the UART:
  // a rate changed under them would send them at the new rate, garbled for
  // the peer (a boot loader switched to a faster rate after its download).
  std::unique_lock<std::mutex> transmit;
  if (code == IOCTL_SERIAL_SET_DCB) {
    transmit = std::unique_lock(transmitMutex_);
    drainTransmitter();
  }
  std::lock_guard lock(mutex_);
  if (cardGone()) return FALSE;
  auto lineChange = [&](bool ok) -> BOOL {
    if (ok) return TRUE;
    SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
    return FALSE;
  };
  switch (code) {
    case IOCTL_SERIAL_SET_DCB: {
      if (!needIn(sizeof(DCB))) return FALSE;
      DCB dcb;
      std::memcpy(&dcb, in, sizeof dcb);
      if (!applyLine(dcb)) return FALSE;
      dcb_ = dcb;
      return TRUE;
    }
    case IOCTL_SERIAL_GET_DCB: return give(&dcb_, sizeof dcb_, out, outSize, returned);
    case IOCTL_SERIAL_SET_TIMEOUTS:
      if (!needIn(sizeof(COMMTIMEOUTS))) return FALSE;
      std::memcpy(&timeouts_, in, sizeof timeouts_);
      return TRUE;
    case IOCTL_SERIAL_GET_TIMEOUTS: return give(&timeouts_, sizeof timeouts_, out, outSize, returned);
    case IOCTL_SERIAL_SET_WAIT_MASK:
      if (!needIn(sizeof(DWORD))) return FALSE;
      std::memcpy(&mask_, in, sizeof mask_);
      ++maskGeneration_;
      changed_.notify_all();
      return TRUE;
    case IOCTL_SERIAL_GET_WAIT_MASK: return give(&mask_, sizeof mask_, out, outSize, returned);
    case IOCTL_SERIAL_PURGE: {
      if (!needIn(sizeof(DWORD))) return FALSE;
      DWORD flags;
      std::memcpy(&flags, in, sizeof flags);
      uint8_t fcr = FCR_FIFO_ENABLE | FCR_TRIGGER_8;
      if (flags & PURGE_RXCLEAR) {
        ring_.clear();
        fcr |= FCR_RCVR_FIFO_RESET;
      }
      if (flags & PURGE_TXCLEAR) fcr |= FCR_XMIT_FIFO_RESET;
      if (flags & (PURGE_RXABORT | PURGE_TXABORT)) {
        ++maskGeneration_;  // a read in progress ends with what it has
        changed_.notify_all();
      }
      return lineChange(this->out(FCR, fcr));
    }
    case IOCTL_SERIAL_GET_COMMSTATUS: {
      SERIAL_DEV_STATUS status{};
      status.Errors = std::exchange(errors_, 0);
      status.ComStat.cbInQue = DWORD(ring_.size());
      return give(&status, sizeof status, out, outSize, returned);
    }
    case IOCTL_SERIAL_GET_MODEMSTATUS: {
      auto msr = this->in(MSR);
      if (!msr) return lineChange(false);
      DWORD status = *msr & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
      return give(&status, sizeof status, out, outSize, returned);
    }
    case IOCTL_SERIAL_SET_DTR: return lineChange(setModemControl(MCR_DTR, true));
    case IOCTL_SERIAL_CLR_DTR: return lineChange(setModemControl(MCR_DTR, false));
    case IOCTL_SERIAL_SET_RTS: return lineChange(setModemControl(MCR_RTS, true));
    case IOCTL_SERIAL_CLR_RTS: return lineChange(setModemControl(MCR_RTS, false));
    case IOCTL_SERIAL_SET_BREAK_ON: lcr_ |= LCR_BREAK; return lineChange(this->out(LCR, lcr_));
    case IOCTL_SERIAL_SET_BREAK_OFF: lcr_ &= ~LCR_BREAK; return lineChange(this->out(LCR, lcr_));
    case IOCTL_SERIAL_SET_QUEUE_SIZE: return needIn(sizeof(SERIAL_QUEUE_SIZES)) ? TRUE : FALSE;
    case IOCTL_SERIAL_IMMEDIATE_CHAR: {
      if (!needIn(1)) return FALSE;
      auto lsr = this->in(LSR);
      if (!lsr) return lineChange(false);
      if (!(*lsr & LSR_THRE)) {
        SetLastError(ERROR_BUSY);
        return FALSE;
      }
      return lineChange(this->out(THR, in[0]));
    }
    case IOCTL_SERIAL_GET_PROPERTIES: {
      COMMPROP p{};
      p.wPacketLength = sizeof p;
      p.wPacketVersion = 0xFFFF;
      p.dwServiceMask = 1;  // serial
      p.dwMaxTxQueue = kFifoDepth;
      p.dwMaxRxQueue = kFifoDepth;
      p.dwMaxBaud = 0x20000;  // user-settable
      p.dwProvSubType = 1;    // RS-232
      p.wSettableData = 15;   // 5 to 8 data bits
      return give(&p, sizeof p, out, outSize, returned);
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

STATUS PcCardSerialPort::onCardEvent(CARD_EVENT event, CARD_SOCKET_HANDLE, PCARD_EVENT_PARMS parms) {
  if (!parms) return CERR_BAD_ARGS;
  auto* port = reinterpret_cast<PcCardSerialPort*>(parms->uClientData);
  if (event == CE_CARD_REMOVAL) {
    std::lock_guard lock(port->mutex_);
    port->removed_ = true;
    port->changed_.notify_all();
  } else if (event == CE_CARD_INSERTION) {
    // Back after a resume: the card lost its configuration and the UART its settings.
    bool wasRemoved;
    {
      std::lock_guard lock(port->mutex_);
      wasRemoved = port->removed_;
    }
    if (!wasRemoved || !port->configure()) return CERR_SUCCESS;
    std::lock_guard lock(port->mutex_);
    if (port->open_) port->program();
    port->removed_ = false;
  }
  return CERR_SUCCESS;
}

void PcCardSerialPort::onInterrupt(DWORD_PTR context) { reinterpret_cast<PcCardSerialPort*>(context)->serviceInterrupt(); }

}  // namespace hdk::hw
