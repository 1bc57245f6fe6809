#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "sim/uart/Clock.h"
#include "sim/uart/LinePeer.h"

namespace hdk::sim {

// A 16550 UART as software sees it through its eight registers, with its line
// side paced at the programmed baud rate. Thread-safe: registers may be used
// from any thread, including from inside the interrupt callback.
// As on the real part, CTS and DSR are only reported: output flow control is
// the driver's, while RTS and DTR go to the peer, which may honour them.
// The host's scheduler is no interrupt controller: a driver that takes
// interrupts is deemed to answer them at once in line time. A character that
// finds the receive FIFO full waits in the shift register instead of
// overrunning it; when the driver's read makes room, it and those behind it
// come in at the line times they were due, and octets written to answer a
// THRE interrupt follow the last one sent without a gap. So a host thread
// that runs late costs the line nothing, up to kAbsorbedLateness; beyond it
// the line pauses (as a sender may) and still loses nothing. A driver that
// polls, or has the interrupt masked, overruns the FIFO as on the real part.
class Uart16550 final : public LineSide {
 public:
  // Called with the level of the INTR output as gated by MCR.OUT2, on every change.
  using InterruptLine = std::function<void(bool asserted)>;
  // How far behind the clock a late answer may still put line events: about
  // what a loaded host's scheduler delays a thread by.
  static constexpr Clock::Duration kAbsorbedLateness = std::chrono::milliseconds(50);

  // Paced by real time, with a thread of its own.
  Uart16550();
  // Paced by the given clock; a clock stepped by hand drives the UART on each step.
  explicit Uart16550(Clock& clock);
  ~Uart16550() override;
  Uart16550(const Uart16550&) = delete;
  Uart16550& operator=(const Uart16550&) = delete;

  // Register access at offsets 0-7; other offsets read 0xFF (nothing answers) and ignore writes.
  uint8_t read(unsigned offset);
  void write(unsigned offset, uint8_t value);

  // Back to the power-up state (the MR pin): FIFOs emptied, registers cleared.
  void masterReset();

  void setInterruptLine(InterruptLine line);
  bool interruptAsserted() const;

  // Plugs a peer into the line side (null unplugs it). The peer must outlive the connection.
  void connect(LinePeer* peer);

  void setModemInputs(ModemInputs inputs) override;
  void peerHasData() override;

  // Brings the line up to the clock's time, event by event. Runs by itself
  // (on the UART's thread, or on each step of a hand-stepped clock); public for
  // clocks driven from outside, from one thread at a time.
  void service();

 private:
  struct Received {
    uint8_t byte;
    uint8_t errors;  // LSR_PE | LSR_FE | LSR_BI of this character
  };
  struct SentOctet {
    uint8_t byte;
    uint32_t bitsPerSecond;
  };
  using Outgoing = std::variant<SentOctet, ControlLines>;
  using Duration = Clock::Duration;

  void start();
  Duration currentTime() const;
  void catchUp(Duration now);
  std::optional<Duration> characterTime() const;
  uint32_t bitsPerSecond() const;
  void startTransmitter(Duration at);
  Duration answerTime(Duration due, Duration now) const;
  void startReceiver(Duration at);
  void completeReception(Duration at);
  void receiveCharacter(LineCharacter character, Duration at);
  bool receiverMustWait() const;
  uint8_t interruptIdentification(Duration now) const;
  bool interruptLevel(Duration now) const;
  ModemInputs effectiveInputs() const;
  void changeInputs(ModemInputs before);
  bool characterTimedOut(Duration now) const;
  uint8_t lineStatus() const;
  uint8_t modemStatus() const;
  void noteControlLines();
  void resetState();
  std::optional<Duration> nextDeadline(Duration now) const;
  bool pumpMustWake() const;
  void deliver();
  void noteLevelDrop(Duration now);
  void pump();

  std::unique_ptr<Clock> ownClock_;
  Clock& clock_;
  int subscription_ = 0;

  mutable std::mutex mutex_;
  LinePeer* peer_ = nullptr;
  // How far the line has run; ahead of it nothing has happened yet.
  Duration lineTime_{};
  std::atomic<std::thread::id> steppingThread_{};

  uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, scr_ = 0, dll_ = 0, dlm_ = 0;
  bool fifoEnabled_ = false;
  unsigned rxTrigger_ = 1;
  uint8_t lastRead_ = 0;

  ModemInputs inputs_;
  uint8_t msrDeltas_ = 0;

  std::deque<uint8_t> txFifo_;
  std::optional<uint8_t> txShifting_;
  uint32_t txRate_ = 0;  // the rate the shifting octet goes out at
  Duration txDoneAt_{};
  bool threPending_ = false;
  Duration threAt_{};  // when the holding register last became empty
  // The driver read THRE from IIR and has not read IIR since: what it writes
  // now answers that interrupt.
  bool answeringThre_ = false;

  std::deque<Received> rxFifo_;
  bool overrun_ = false;
  std::optional<LineCharacter> rxShifting_;
  Duration rxDoneAt_{};
  bool rxHeld_ = false;  // rxShifting_ is complete and waits for room in the FIFO
  Duration rxLastActivity_{};

  // Effects on the peer and the interrupt line, delivered in order with no lock held.
  std::deque<Outgoing> outbox_;
  ControlLines announcedLines_;
  InterruptLine interruptLine_;
  bool reportedLevel_ = false;
  // The line fell (a register access left no source pending) while a
  // delivery was in progress and so could not report it.
  bool levelDropped_ = false;
  bool delivering_ = false;

  std::condition_variable wake_;
  // The pump asleep, and the line time it sleeps until (none: until woken).
  bool pumpAsleep_ = false;
  std::optional<Duration> pumpDeadline_;
  bool stopping_ = false;
  std::thread pumpThread_;
};

}  // namespace hdk::sim
