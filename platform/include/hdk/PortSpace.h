// The platform's side of port I/O: windows of I/O ports mapped to addresses
// that READ_PORT_UCHAR and WRITE_PORT_UCHAR dispatch to the device behind them.
//
// On the handheld a port access to a pulled card is an access violation that
// drivers catch around their register sequences. Here the access does not
// fault the process: it records a fault in the calling thread's AccessGuard
// (a read gives 0xFF) and the driver checks the guard where it would have
// caught the exception.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "win32/ports.h"

namespace hdk::hw {

// What answers the ports of one window (the card in the slot, for example).
class PortHandler {
 public:
  virtual ~PortHandler() = default;
  // Nothing, or false, when the access faults.
  virtual std::optional<uint8_t> readPort(uint32_t port) = 0;
  virtual bool writePort(uint32_t port, uint8_t value) = 0;
};

// Maps `length` ports from `ioBase` with registers `granularity` bytes apart.
// The address returned is reserved, never backed by memory: only the port
// calls may use it. Null when length or granularity is 0.
PUCHAR mapPorts(uint32_t ioBase, uint32_t length, uint32_t granularity, std::shared_ptr<PortHandler> handler);
// Unmapping makes later accesses through the window fault.
void unmapPorts(PUCHAR base);

// Counts the faulting port accesses of this thread while it lives (nested
// guards each see the faults made in their own scope).
class AccessGuard {
 public:
  AccessGuard();
  ~AccessGuard();
  AccessGuard(const AccessGuard&) = delete;
  AccessGuard& operator=(const AccessGuard&) = delete;

  bool faulted() const;

 private:
  uint64_t startCount_;
};

// Faults of this thread so far (for guards).
uint64_t portFaultCount();

}  // namespace hdk::hw
