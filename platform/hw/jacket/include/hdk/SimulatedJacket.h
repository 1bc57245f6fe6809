// The whole simulated jacket as the device manager's host holds it: the modem
// on the UART's line, the UART in the jacket card's I/O space, the card in the
// handheld's slot, and the jacket's own supply and interrupt controls.
#pragma once

#include "hdk/JacketHardware.h"
#include "modem/Modem.h"
#include "sim/jacket/ModemLine.h"
#include "sim/pccard/PcCardSocket.h"
#include "sim/uart/Uart16550.h"

namespace hdk::hw {

class SimulatedJacket final : public JacketHardware {
 public:
  // The jacket card goes into the slot at once, powered.
  explicit SimulatedJacket(sim::Clock& clock, sim::ModemSettings settings = {});
  ~SimulatedJacket() override;
  SimulatedJacket(const SimulatedJacket&) = delete;
  SimulatedJacket& operator=(const SimulatedJacket&) = delete;

  bool setPower(bool on) override;
  bool setInterruptEnabled(bool enabled) override;
  bool setInterruptWakeup(bool wakeup) override;
  std::optional<std::vector<uint8_t>> readAttributes(uint32_t offset, uint32_t count) override;
  bool writeAttribute(uint32_t offset, uint8_t value) override;
  std::shared_ptr<sim::PcCardSocket> cardSocket() override { return socket_; }

  bool powered() const { return line_.powered(); }
  // Runs the modem's timed work when the clock keeps time by itself, and
  // sleeps until more is due (or stopWaiting()).
  void poll() { line_.poll(); }
  void waitForWork() { line_.waitForWork(); }
  void stopWaiting() { line_.stopWaiting(); }
  bool interruptEnabled() const;
  bool interruptWakeup() const;

  sim::Modem& modem() { return modem_; }
  // Runs `action` on the modem under its line's lock, safe while the UART's
  // threads talk to it.
  template <typename Action>
  auto withModem(Action action) {
    return line_.withModem(action);
  }
  sim::Uart16550& uart() { return uart_; }
  sim::PcCardSocket& socket() { return *socket_; }
  // Puts the jacket's card (back) into the slot, as at construction.
  void insertCard();

 private:
  sim::LineModemClock modemClock_;
  sim::Modem modem_;
  sim::ModemLine line_;
  sim::Uart16550 uart_;
  std::shared_ptr<sim::PcCardSocket> socket_ = std::make_shared<sim::PcCardSocket>();
  mutable std::mutex mutex_;
  bool interruptEnabled_ = false;
  bool interruptWakeup_ = false;
};

}  // namespace hdk::hw
