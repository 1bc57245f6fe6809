#include "sim/jacket/ModemLine.h"

#include <algorithm>
#include <string_view>

namespace hdk::sim {

Milliseconds LineModemClock::now() const { return std::chrono::duration_cast<Milliseconds>(clock_.now()); }

ModemLine::ModemLine(Modem& modem, Clock& clock) : modem_(modem), clock_(clock) {
  // The modem answers from inside write(): what it says joins the queue the
  // UART's receiver takes from, held while RTS is low.
  modem_.setOutput([this](std::string_view bytes) {
    // The boot ROM and the preloader send at their own rate; the firmware
    // follows the host's.
    uint32_t rate = modem_.outputRate().value_or(0);
    for (char byte : bytes) queue(LineCharacter{.byte = uint8_t(byte), .bitsPerSecond = rate});
    if (depth_ > 0) {
      outputWaiting_ = true;
    } else {
      nudge();
    }
  });
  modem_.setLineHandler([this](const ModemLines& lines) { setModemInputs(inputsOf(lines)); });
  subscription_ = clock_.subscribe([this] { poll(); });
}

ModemLine::~ModemLine() {
  if (subscription_ != 0) clock_.unsubscribe(subscription_);
  std::lock_guard lock(modemMutex_);
  modem_.setOutput(nullptr);
  modem_.setLineHandler(nullptr);
}

void ModemLine::attached(LineSide* side) {
  BufferedLinePeer::attached(side);
  ModemInputs inputs;
  {
    std::lock_guard lock(modemMutex_);
    inputs = inputsOf(modem_.lines());
  }
  setModemInputs(inputs);
}

void ModemLine::receive(uint8_t byte) { receiveAt(byte, 0); }

void ModemLine::receiveAt(uint8_t byte, uint32_t bitsPerSecond) {
  std::lock_guard lock(modemMutex_);
  Called called(*this);
  modem_.writeAt(byte, bitsPerSecond);
}

void ModemLine::onControlLines(ControlLines lines) {
  std::lock_guard lock(modemMutex_);
  Called called(*this);
  modem_.setDtr(lines.dtr);
  modem_.setRts(lines.rts);
}

void ModemLine::resetModem() {
  std::lock_guard lock(modemMutex_);
  Called called(*this);
  if (!powered_) return;  // an unpowered modem has nothing to restart
  modem_.reset();
}

void ModemLine::setPower(bool on) {
  std::lock_guard lock(modemMutex_);
  Called called(*this);
  if (on == powered_) return;
  powered_ = on;
  if (on)
    modem_.powerUp();
  else
    modem_.powerDown();
}

bool ModemLine::powered() const {
  std::lock_guard lock(modemMutex_);
  return powered_;
}

bool ModemLine::crashMarker() {
  std::lock_guard lock(modemMutex_);
  return modem_.crashMarker();
}

void ModemLine::clearCrashMarker() {
  std::lock_guard lock(modemMutex_);
  modem_.clearCrashMarker();
}

void ModemLine::poll() {
  std::lock_guard lock(modemMutex_);
  Inside inside(*this);
  modem_.poll();
}

void ModemLine::leave() {
  if (--depth_ > 0 || !outputWaiting_) return;
  outputWaiting_ = false;
  nudge();
}

void ModemLine::noteCall() {
  const auto due = modem_.nextDeadline();
  {
    std::lock_guard lock(waitMutex_);
    // A poller that is not asleep yet reads the deadline anew anyway.
    if (!due || (sleeping_ && sleepingUntil_ && *sleepingUntil_ <= *due)) return;
    woken_ = true;
  }
  wake_.notify_all();
}

void ModemLine::stopWaiting() {
  {
    std::lock_guard lock(waitMutex_);
    stopWaiting_ = true;
  }
  wake_.notify_all();
}

void ModemLine::waitForWork() {
  // The deadline is read with both locks held, so no call slips between the
  // reading and the sleep.
  std::unique_lock modem(modemMutex_);
  std::unique_lock lock(waitMutex_);
  const auto due = modem_.nextDeadline();
  woken_ = false;
  sleeping_ = true;
  sleepingUntil_ = due;
  modem.unlock();
  const auto woken = [&] { return stopWaiting_ || woken_; };
  if (!due) {
    wake_.wait(lock, woken);
  } else {
    const auto ahead = std::max(Clock::Duration::zero(), Clock::Duration(*due) - clock_.now());
    wake_.wait_for(lock, clock_.hostSpan(ahead), woken);
  }
  sleeping_ = false;
}

ModemInputs ModemLine::inputsOf(const ModemLines& lines) {
  return ModemInputs{.cts = lines.cts, .dsr = lines.dsr, .ri = lines.ri, .dcd = lines.dcd};
}

}  // namespace hdk::sim
