#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "modem/Modem.h"
#include "modem/ModemClock.h"
#include "sim/pccard/PcCard.h"
#include "sim/uart/BufferedLinePeer.h"
#include "sim/uart/Clock.h"

namespace hdk::sim {

// The modem's time read from the clock that paces the UART, so both ends of
// the line agree.
class LineModemClock final : public ModemClock {
 public:
  explicit LineModemClock(const Clock& clock) : clock_(clock) {}
  Milliseconds now() const override;

 private:
  const Clock& clock_;
};

// The modem at the far end of the UART's line and behind the card's reset
// port: octets and V.24 lines in both directions. The modem is not
// thread-safe, so every call into it goes through this line's lock. Its timed
// work (rings, delayed answers) runs on each step of a hand-stepped clock;
// with a clock running by itself the owner calls poll() when it is due, and
// sleeps in waitForWork() in between.
class ModemLine final : public BufferedLinePeer, public CardModem {
 public:
  ModemLine(Modem& modem, Clock& clock);
  ~ModemLine() override;
  ModemLine(const ModemLine&) = delete;
  ModemLine& operator=(const ModemLine&) = delete;

  void attached(LineSide* side) override;
  void receive(uint8_t byte) override;
  void receiveAt(uint8_t byte, uint32_t bitsPerSecond) override;
  // The card's reset sequence: the modem restarts as after power-up.
  void resetModem() override;
  // The jacket's supply: off silences the modem and drops its lines; on starts
  // it as after power-up. Switching to the state it is in changes nothing.
  void setPower(bool on);
  bool powered() const;
  bool crashMarker() override;
  void clearCrashMarker() override;
  void poll();

  // Sleeps until the modem's next timed work is due, a call into the modem
  // scheduled earlier work, or stopWaiting(). For the thread that polls a
  // modem on a clock running by itself.
  void waitForWork();
  void stopWaiting();

  // Runs `action` on the modem under the line's lock (a test making the
  // firmware crash while the UART's threads talk to it, for example).
  template <typename Action>
  auto withModem(Action action) {
    std::lock_guard lock(modemMutex_);
    Called called(*this);
    return action(modem_);
  }

 private:
  void onControlLines(ControlLines lines) override;
  static ModemInputs inputsOf(const ModemLines& lines);

  // Around every call into the modem, under the line's lock. What the modem
  // says during a call goes to the line once the outermost call returns: the
  // line hands the host's octets to the modem from inside that nudge, and a
  // modem re-entered halfway through an output would put its answer inside
  // the output (on a multiplexed line, one frame inside another).
  struct Inside {
    explicit Inside(ModemLine& line) : line(line) { ++line.depth_; }
    ~Inside() { line.leave(); }
    ModemLine& line;
  };
  // A call from outside: at its end the sleeping poller is woken when the
  // call scheduled earlier timed work.
  struct Called : Inside {
    explicit Called(ModemLine& line) : Inside(line) {}
    ~Called() { line.noteCall(); }
  };
  void noteCall();
  void leave();

  Modem& modem_;
  Clock& clock_;
  int subscription_ = 0;
  // Recursive: a modem's line change raises the UART's interrupt, and the
  // interrupt routine's writes come back here on the same thread.
  mutable std::recursive_mutex modemMutex_;
  bool powered_ = true;
  int depth_ = 0;               // calls into the modem on the stack
  bool outputWaiting_ = false;  // queued during a call, the line not told yet

  // Taken inside the line's lock, never around it.
  std::mutex waitMutex_;
  std::condition_variable wake_;
  bool sleeping_ = false;
  std::optional<Milliseconds> sleepingUntil_;  // nothing: no timed work ahead
  bool woken_ = false;
  bool stopWaiting_ = false;
};

}  // namespace hdk::sim
