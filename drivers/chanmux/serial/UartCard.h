// What the UART layer needs of the card it lives on: the card's I/O window,
// its configuration, its interrupt and the card's removal and resume state.
// The driver's Card Services client provides it; tests put the simulated
// card behind it.
#pragma once

#include <cstdint>
#include <functional>

#include "win32/ports.h"

namespace chanmux {

class UartCard {
 public:
  virtual ~UartCard() = default;

  // Registers with Card Services, waits for the card and configures it
  // (InitPCMCIACard); the I/O window is mapped afterwards.
  virtual bool configure() = 0;
  // Requests the configuration again after a removal or a suspend
  // (RestartPCMCIACard).
  virtual bool restartConfiguration() = 0;
  // Lets the client go (after a failed presence test, and at the end).
  virtual void deregister() = 0;

  // The mapped base of the UART's eight registers and their spacing.
  virtual PUCHAR ioBase() const = 0;
  virtual uint32_t granularity() const = 0;

  // Calls `handler` on a thread of the card's (never from inside a port
  // access) whenever the card's interrupt is asserted, again while it stays
  // asserted after the handler returned.
  virtual bool requestInterrupt(std::function<void()> handler) = 0;
  virtual void releaseInterrupt() = 0;

  virtual bool cardRemoved() const = 0;
  // The card came back from a suspend: the modem kept its state.
  virtual bool resumed() const = 0;

  // The modem's reset sequence through attribute memory (resetPelmox).
  virtual void resetModem() = 0;
};

}  // namespace chanmux
