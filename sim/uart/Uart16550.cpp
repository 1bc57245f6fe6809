#include "sim/uart/Uart16550.h"

#include <sys/prctl.h>

#include <algorithm>

#include "sim/uart/Uart16550Registers.h"

namespace hdk::sim {

using namespace uart16550;

namespace {

uint8_t triggerLevel(uint8_t fcr) {
  switch (fcr & FCR_RCVR_TRIGGER) {
    case 0x00: return 1;
    case 0x40: return 4;
    case 0x80: return 8;
    default: return 14;
  }
}
}  // namespace

Uart16550::Uart16550() : ownClock_(std::make_unique<SteadyClock>()), clock_(*ownClock_) { start(); }

Uart16550::Uart16550(Clock& clock) : clock_(clock) { start(); }

void Uart16550::start() {
  subscription_ = clock_.subscribe([this] { service(); });
  if (subscription_ == 0) pumpThread_ = std::thread([this] { pump(); });
}

Uart16550::~Uart16550() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (pumpThread_.joinable()) pumpThread_.join();
  if (subscription_ != 0) clock_.unsubscribe(subscription_);
  if (peer_) peer_->attached(nullptr);
}

uint8_t Uart16550::read(unsigned offset) {
  if (offset >= kRegisterCount) return 0xFF;
  uint8_t value = 0;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    Duration now = currentTime();
    catchUp(now);
    bool dlab = lcr_ & LCR_DLAB;
    switch (offset) {
      case RBR:
        if (dlab) {
          value = dll_;
        } else {
          // An empty receiver still presents the last character it held.
          if (!rxFifo_.empty()) {
            lastRead_ = rxFifo_.front().byte;
            rxFifo_.pop_front();
          }
          // A character waiting for room takes it, at the time it was due
          // had the driver answered at once.
          if (rxHeld_) {
            rxHeld_ = false;
            completeReception(answerTime(rxDoneAt_, now));
          }
          rxLastActivity_ = now;
          value = lastRead_;
        }
        break;
      case IER: value = dlab ? dlm_ : ier_; break;
      case IIR:
        value = interruptIdentification(now);
        // Reading IIR is what acknowledges a THRE interrupt, and only when it is the one reported.
        answeringThre_ = (value & 0x0F) == IIR_THRE;
        if (answeringThre_) threPending_ = false;
        break;
      case LCR: value = lcr_; break;
      case MCR: value = mcr_; break;
      case LSR:
        value = lineStatus();
        overrun_ = false;
        if (!rxFifo_.empty()) rxFifo_.front().errors = 0;
        break;
      case MSR:
        value = modemStatus();
        msrDeltas_ = 0;
        break;
      case SCR: value = scr_; break;
    }
    noteLevelDrop(now);
    wake = pumpMustWake();
  }
  if (wake) wake_.notify_all();
  deliver();
  return value;
}

void Uart16550::write(unsigned offset, uint8_t value) {
  if (offset >= kRegisterCount) return;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    Duration now = currentTime();
    catchUp(now);
    bool dlab = lcr_ & LCR_DLAB;
    switch (offset) {
      case THR:
        if (dlab) {
          dll_ = value;
          break;
        }
        threPending_ = false;
        if (txFifo_.size() < (fifoEnabled_ ? kFifoDepth : 1u)) {
          txFifo_.push_back(value);
        } else if (!fifoEnabled_) {
          txFifo_.back() = value;  // a full holding register is overwritten; a full FIFO drops the octet
        }
        // The answer to THRE goes out as if written when the register emptied.
        if (answeringThre_) startTransmitter(answerTime(std::max(txDoneAt_, threAt_), now));
        break;
      case IER:
        if (dlab) {
          dlm_ = value;
          break;
        }
        // Enabling ETBEI while the holding register is empty raises THRE at once.
        // A register that emptied unacknowledged keeps the time it emptied.
        if (!(ier_ & IER_ETBEI) && (value & IER_ETBEI) && txFifo_.empty()) {
          if (!threPending_) threAt_ = now;
          threPending_ = true;
        }
        ier_ = value & 0x0F;
        break;
      case FCR: {
        bool enable = value & FCR_FIFO_ENABLE;
        bool clearReceiver = enable != fifoEnabled_ || (enable && (value & FCR_RCVR_FIFO_RESET));
        bool clearTransmitter = enable != fifoEnabled_ || (enable && (value & FCR_XMIT_FIFO_RESET));
        fifoEnabled_ = enable;
        rxTrigger_ = enable ? triggerLevel(value) : 1;
        if (clearReceiver) {
          rxFifo_.clear();
          rxLastActivity_ = now;
        }
        if (clearTransmitter && !txFifo_.empty()) {
          txFifo_.clear();
          threPending_ = true;
          threAt_ = now;
        }
        break;
      }
      case LCR:
        lcr_ = value;
        noteControlLines();
        break;
      case MCR: {
        ModemInputs before = effectiveInputs();
        mcr_ = value & 0x1F;
        changeInputs(before);
        noteControlLines();
        break;
      }
      case SCR: scr_ = value; break;
      default: break;  // LSR and MSR are read-only
    }
    // A new divisor, format or octet to send may start the line or move its deadlines.
    startTransmitter(now);
    startReceiver(now);
    noteLevelDrop(now);
    wake = pumpMustWake();
  }
  if (wake) wake_.notify_all();
  deliver();
}

// An interrupt routine that serviced every source drops INTR, and the next
// source raises it again: a new edge. When the routine runs inside a delivery
// the drop cannot be reported at once, so it is remembered; otherwise a source
// arriving between the routine's last IIR read and its return would leave the
// line high with no edge, and the driver would never hear of it.
void Uart16550::noteLevelDrop(Duration now) {
  if (reportedLevel_ && !interruptLevel(now)) levelDropped_ = true;
}

void Uart16550::masterReset() {
  {
    std::lock_guard lock(mutex_);
    catchUp(currentTime());
    ModemInputs before = effectiveInputs();
    resetState();
    changeInputs(before);
    noteControlLines();
  }
  wake_.notify_all();
  deliver();
}

void Uart16550::resetState() {
  // The master reset leaves RBR, THR, SCR and the divisor latch alone.
  ier_ = lcr_ = mcr_ = 0;
  fifoEnabled_ = false;
  rxTrigger_ = 1;
  msrDeltas_ = 0;
  txFifo_.clear();
  txShifting_.reset();
  threPending_ = false;
  answeringThre_ = false;
  rxFifo_.clear();
  rxShifting_.reset();
  rxHeld_ = false;
  overrun_ = false;
}

void Uart16550::setInterruptLine(InterruptLine line) {
  {
    std::lock_guard lock(mutex_);
    interruptLine_ = std::move(line);
    reportedLevel_ = false;
  }
  deliver();
}

bool Uart16550::interruptAsserted() const {
  std::lock_guard lock(mutex_);
  return interruptLevel(currentTime());
}

void Uart16550::connect(LinePeer* peer) {
  LinePeer* previous;
  {
    std::lock_guard lock(mutex_);
    previous = peer_;
    peer_ = peer;
    outbox_.push_back(announcedLines_);
  }
  if (previous && previous != peer) previous->attached(nullptr);
  if (peer) peer->attached(this);
  peerHasData();
}

void Uart16550::setModemInputs(ModemInputs inputs) {
  {
    std::lock_guard lock(mutex_);
    catchUp(currentTime());
    ModemInputs before = effectiveInputs();
    inputs_ = inputs;
    changeInputs(before);
  }
  wake_.notify_all();
  deliver();
}

void Uart16550::peerHasData() {
  {
    std::lock_guard lock(mutex_);
    catchUp(currentTime());
  }
  wake_.notify_all();
  deliver();
}

// Steps from one line event to the next up to the clock's time, handing each
// event's effects to the peer and the interrupt line before the next one: a
// peer answers, and a driver's interrupt routine reads, at the moment they
// would on a real line, however far the clock jumped.
void Uart16550::service() {
  Duration target = clock_.now();
  std::thread::id outer = steppingThread_.exchange(std::this_thread::get_id());
  for (;;) {
    bool reached;
    {
      std::lock_guard lock(mutex_);
      auto next = nextDeadline(lineTime_);
      reached = !next || *next > target;
      catchUp(reached ? target : *next);
    }
    deliver();
    if (reached) break;
  }
  steppingThread_ = outer;
}

// Inside a step, everything happens at the step's time; elsewhere at the clock's.
Clock::Duration Uart16550::currentTime() const {
  if (steppingThread_.load() == std::this_thread::get_id()) return lineTime_;
  return std::max(clock_.now(), lineTime_);
}

// Runs the line's events up to `now` in the order they happen, so a long step
// of the clock gives the same result as many short ones.
void Uart16550::catchUp(Duration now) {
  now = std::max(now, lineTime_);  // the line never runs backwards
  for (;;) {
    bool running = characterTime().has_value();
    bool txDue = running && txShifting_ && txDoneAt_ <= now;
    if (rxHeld_ && !receiverMustWait()) {
      // The driver masked the interrupt or the FIFO was emptied another way.
      rxHeld_ = false;
      rxDoneAt_ = std::max(rxDoneAt_, lineTime_);
    }
    bool rxDue = running && rxShifting_ && !rxHeld_ && rxDoneAt_ <= now;
    if (!txDue && !rxDue) break;
    if (txDue && (!rxDue || txDoneAt_ <= rxDoneAt_)) {
      uint8_t sent = *txShifting_;
      txShifting_.reset();
      Duration at = txDoneAt_;
      if (mcr_ & MCR_LOOP) {
        receiveCharacter(LineCharacter{.byte = sent}, at);
      } else {
        outbox_.push_back(SentOctet{sent, txRate_});
      }
      startTransmitter(at);
    } else if (receiverMustWait()) {
      rxHeld_ = true;
    } else {
      completeReception(rxDoneAt_);
    }
  }
  lineTime_ = now;
  startTransmitter(now);
  startReceiver(now);
}

// One character's time on the line: start bit, data bits, parity, stop bits
// (1.5 for five-bit words), each bit 16 x divisor cycles of the reference
// clock. Divisor 0 stops the baud generator: nothing moves until a real
// divisor is written.
std::optional<Clock::Duration> Uart16550::characterTime() const {
  uint32_t divisor = uint32_t(dlm_) << 8 | dll_;
  if (divisor == 0) return std::nullopt;
  unsigned dataBits = 5 + (lcr_ & LCR_WLS);
  unsigned halfBits = 2 * (1 + dataBits + ((lcr_ & LCR_PEN) ? 1 : 0));
  halfBits += !(lcr_ & LCR_STB) ? 2 : (dataBits == 5 ? 3 : 4);
  uint64_t nanoseconds = uint64_t(halfBits) * divisor * 16 * 1'000'000'000ull / (2ull * kReferenceClockHz);
  return Duration(nanoseconds);
}

uint32_t Uart16550::bitsPerSecond() const {
  uint32_t divisor = uint32_t(dlm_) << 8 | dll_;
  return divisor ? kReferenceClockHz / 16 / divisor : 0;
}

void Uart16550::startTransmitter(Duration at) {
  auto time = characterTime();
  if (txShifting_ || txFifo_.empty() || !time) return;
  txShifting_ = txFifo_.front();
  txRate_ = bitsPerSecond();
  txFifo_.pop_front();
  txDoneAt_ = at + *time;
  if (txFifo_.empty()) {
    threPending_ = true;
    threAt_ = at;
  }
}

// When an event the driver's answer brings about happens: when it was due,
// had the driver answered at once, but no further back than the host's
// lateness the line absorbs.
Clock::Duration Uart16550::answerTime(Duration due, Duration now) const {
  return std::clamp(due, now - kAbsorbedLateness, now);
}

void Uart16550::startReceiver(Duration at) {
  auto time = characterTime();
  // In loopback the receiver listens to the transmitter only.
  if (rxShifting_ || !time || !peer_ || (mcr_ & MCR_LOOP)) return;
  rxShifting_ = peer_->transmit();
  if (rxShifting_) rxDoneAt_ = at + *time;
}

void Uart16550::completeReception(Duration at) {
  LineCharacter character = *rxShifting_;
  rxShifting_.reset();
  receiveCharacter(character, at);
  startReceiver(at);
}

void Uart16550::receiveCharacter(LineCharacter character, Duration at) {
  if (ratesDiffer(character.bitsPerSecond, bitsPerSecond())) {
    character.byte = garbledOctet(character.byte);
    character.framingError = true;
  }
  uint8_t errors = (character.parityError ? LSR_PE : 0) | (character.framingError ? LSR_FE : 0) |
                   (character.isBreak ? LSR_BI : 0);
  Received received{character.isBreak ? uint8_t(0) : character.byte, errors};
  if (rxFifo_.size() < (fifoEnabled_ ? kFifoDepth : 1u)) {
    rxFifo_.push_back(received);
  } else {
    // Without FIFOs the new character overwrites RBR; a full FIFO keeps its
    // contents and loses the new one. Either way it is an overrun.
    overrun_ = true;
    if (!fifoEnabled_) rxFifo_.back() = received;
  }
  rxLastActivity_ = at;
}

bool Uart16550::receiverMustWait() const {
  const bool full = rxFifo_.size() >= (fifoEnabled_ ? kFifoDepth : 1u);
  const bool interruptsTaken = interruptLine_ && (ier_ & IER_ERBFI) && (mcr_ & MCR_OUT2) && !(mcr_ & MCR_LOOP);
  return full && interruptsTaken;
}

bool Uart16550::characterTimedOut(Duration now) const {
  auto time = characterTime();
  return fifoEnabled_ && !rxFifo_.empty() && time && now >= rxLastActivity_ + 4 * *time;
}

uint8_t Uart16550::interruptIdentification(Duration now) const {
  uint8_t source = IIR_NO_INTERRUPT;
  bool lineError = overrun_ || (!rxFifo_.empty() && rxFifo_.front().errors);
  if ((ier_ & IER_ELSI) && lineError) {
    source = IIR_LINE_STATUS;
  } else if ((ier_ & IER_ERBFI) && !rxFifo_.empty() && rxFifo_.size() >= rxTrigger_) {
    source = IIR_RECEIVED_DATA;
  } else if ((ier_ & IER_ERBFI) && characterTimedOut(now)) {
    source = IIR_CHARACTER_TIMEOUT;
  } else if ((ier_ & IER_ETBEI) && threPending_) {
    source = IIR_THRE;
  } else if ((ier_ & IER_EDSSI) && msrDeltas_) {
    source = IIR_MODEM_STATUS;
  }
  return source | (fifoEnabled_ ? IIR_FIFOS_ENABLED : 0);
}

// OUT2 gates INTR onto the bus; in loopback OUT2 is looped inside the chip.
bool Uart16550::interruptLevel(Duration now) const {
  if (!(mcr_ & MCR_OUT2) || (mcr_ & MCR_LOOP)) return false;
  return !(interruptIdentification(now) & IIR_NO_INTERRUPT);
}

uint8_t Uart16550::lineStatus() const {
  uint8_t status = 0;
  if (!rxFifo_.empty()) status |= LSR_DR | rxFifo_.front().errors;
  if (overrun_) status |= LSR_OE;
  if (txFifo_.empty()) status |= LSR_THRE;
  if (txFifo_.empty() && !txShifting_) status |= LSR_TEMT;
  if (fifoEnabled_ && std::any_of(rxFifo_.begin(), rxFifo_.end(), [](const Received& r) { return r.errors; }))
    status |= LSR_RCVR_FIFO_ERROR;
  return status;
}

uint8_t Uart16550::modemStatus() const {
  ModemInputs in = effectiveInputs();
  return msrDeltas_ | (in.cts ? MSR_CTS : 0) | (in.dsr ? MSR_DSR : 0) | (in.ri ? MSR_RI : 0) |
         (in.dcd ? MSR_DCD : 0);
}

// In loopback the modem inputs are wired to the chip's own outputs.
ModemInputs Uart16550::effectiveInputs() const {
  if (!(mcr_ & MCR_LOOP)) return inputs_;
  return ModemInputs{.cts = bool(mcr_ & MCR_RTS),
                     .dsr = bool(mcr_ & MCR_DTR),
                     .ri = bool(mcr_ & MCR_OUT1),
                     .dcd = bool(mcr_ & MCR_OUT2)};
}

void Uart16550::changeInputs(ModemInputs before) {
  ModemInputs after = effectiveInputs();
  if (before.cts != after.cts) msrDeltas_ |= MSR_DCTS;
  if (before.dsr != after.dsr) msrDeltas_ |= MSR_DDSR;
  if (before.ri && !after.ri) msrDeltas_ |= MSR_TERI;  // trailing edge only
  if (before.dcd != after.dcd) msrDeltas_ |= MSR_DDCD;
}

void Uart16550::noteControlLines() {
  // Loopback holds the outputs inactive and the line marking.
  bool loop = mcr_ & MCR_LOOP;
  ControlLines lines{.dtr = !loop && (mcr_ & MCR_DTR),
                     .rts = !loop && (mcr_ & MCR_RTS),
                     .breakOn = !loop && (lcr_ & LCR_BREAK)};
  if (lines == announcedLines_) return;
  announcedLines_ = lines;
  outbox_.push_back(lines);
}

std::optional<Clock::Duration> Uart16550::nextDeadline(Duration now) const {
  auto time = characterTime();
  if (!time) return std::nullopt;
  std::optional<Duration> next;
  auto consider = [&](Duration at) {
    if (!next || at < *next) next = at;
  };
  if (txShifting_) consider(txDoneAt_);
  if (rxShifting_ && !rxHeld_) consider(rxDoneAt_);
  if (fifoEnabled_ && !rxFifo_.empty()) {
    Duration timeout = rxLastActivity_ + 4 * *time;
    if (timeout > now) consider(timeout);
  }
  return next;
}

// Hands the queued effects to the peer and the interrupt line with no lock
// held, so either may call straight back into the UART. One thread delivers at
// a time and keeps going until nothing is left: effects queued meanwhile, by
// itself from inside a callback or by another thread, are handed on by it in
// order, and nobody waits for a delivery in progress.
void Uart16550::deliver() {
  {
    std::lock_guard lock(mutex_);
    if (delivering_) return;
    delivering_ = true;
  }
  for (;;) {
    std::optional<Outgoing> item;
    LinePeer* peer = nullptr;
    InterruptLine line;
    bool level = false;
    {
      std::lock_guard lock(mutex_);
      if (!outbox_.empty()) {
        item = outbox_.front();
        outbox_.pop_front();
        peer = peer_;
      } else {
        level = interruptLevel(currentTime());
        if (level == reportedLevel_ && !(level && levelDropped_)) {
          levelDropped_ = false;
          delivering_ = false;
          return;
        }
        // High again after a drop nobody was told of: the fall goes out first,
        // the rise on the next round.
        if (level == reportedLevel_) level = false;
        levelDropped_ = false;
        reportedLevel_ = level;
        line = interruptLine_;
      }
    }
    if (item) {
      if (!peer) continue;
      if (auto* octet = std::get_if<SentOctet>(&*item)) {
        peer->receiveAt(octet->byte, octet->bitsPerSecond);
      } else {
        peer->controlLinesChanged(std::get<ControlLines>(*item));
      }
    } else if (line) {
      line(level);
    }
  }
}

void Uart16550::pump() {
  // Line events fall due to the microsecond (a character is 87 us at 115200
  // baud), and a driver hears of the last octets of a burst only when the
  // pump wakes for the character time-out: the kernel's default 50 us of
  // slack on each timed sleep would come on top of every such wait.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  for (;;) {
    service();
    std::unique_lock lock(mutex_);
    if (stopping_) break;
    // With nothing on the line the pump sleeps until a register access, the
    // peer or a change of the modem's lines wakes it: each of those changes
    // the state under this lock and then notifies.
    auto deadline = nextDeadline(lineTime_);
    pumpAsleep_ = true;
    pumpDeadline_ = deadline;
    if (!deadline) {
      wake_.wait(lock);
    } else {
      const Duration wait = clock_.hostSpan(*deadline - clock_.now());
      if (wait > Duration::zero()) wake_.wait_for(lock, wait);
    }
    pumpAsleep_ = false;
  }
}

// A register access wakes the pump only when it brought a line event before
// the one the pump sleeps until: a driver's interrupt routine reads and
// writes registers many times per octet, and waking the pump for each of
// them cost the routine a switch of threads and a wait for the lock.
bool Uart16550::pumpMustWake() const {
  if (!pumpAsleep_) return false;
  const auto next = nextDeadline(lineTime_);
  return next && (!pumpDeadline_ || *next < *pumpDeadline_);
}

}  // namespace hdk::sim
