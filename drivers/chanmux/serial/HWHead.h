// The jacket modem's 16550 UART: line settings, moving octets between its
// registers and the parent port, line and modem events. The operations follow
// the serial layer's table of hardware operations in slot order. Every
// register access goes through the platform's port I/O and is guarded: a
// pulled card faults the access, and the operation then ends quietly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "MuxEnvironment.h"
#include "TraceLog.h"
#include "UartCard.h"
#include "win32/serial.h"

namespace chanmux {

class HWHead {
 public:
  // What the interrupt-type operation reports.
  static constexpr uint32_t kInterruptNone = 0, kInterruptLine = 1, kInterruptReceive = 2, kInterruptTransmit = 4,
                            kInterruptModem = 8;
  static constexpr uint8_t kScratchProbe = 0xC6;
  // Written with the FIFOs on: enable, clear both, receive trigger at 8.
  static constexpr uint8_t kFcrStart = 0x87;
  static constexpr uint8_t kFcrShadow = 0x81;
  static constexpr uint8_t kIerNoTransmit = 0x0D;  // receive, line and modem interrupts
  static constexpr uint8_t kIerAll = 0x0F;

  struct Settings {
    // "NoScratchPad": the scratch register is kept in memory and the presence test skipped.
    bool noScratchPad = false;
  };
  // The serial layer's callbacks: comm events to raise, and its interrupt handler.
  using RaiseEvents = std::function<void(uint32_t events)>;
  using InterruptHandler = std::function<void()>;

  // Slot 0: configures the card and resets the modem; null when the card cannot be started.
  static std::unique_ptr<HWHead> init(UartCard& card, MuxEnvironment& environment, TraceLog& trace, Settings settings,
                                      RaiseEvents raise, InterruptHandler handler);
  // Slot 1: closes when open and lets the card client go.
  ~HWHead();
  HWHead(const HWHead&) = delete;
  HWHead& operator=(const HWHead&) = delete;

  bool open();   // slot 2
  void close();  // slot 3
  // Slot 4: copies received octets into `target` (at most `count`, which
  // becomes the number copied); returns the overruns since the last call.
  uint32_t receive(uint8_t* target, uint32_t& count);
  uint32_t interruptType();  // slot 6
  void modemInterrupt();     // slot 7
  void lineInterrupt();      // slot 8
  static uint32_t receiveBufferSize() { return 0; }  // slot 9
  void transmitInterrupt();  // slot 10
  // Slot 11: hands up to 16 octets to the transmitter; `taken` is how many
  // it took. Returns the extra wait the caller should allow (none).
  uint32_t putOctets(const uint8_t* source, uint32_t count, uint32_t& taken);
  static bool powerOff() { return true; }  // slot 12
  static bool powerOn() { return true; }   // slot 13
  void clearDtr();                         // slot 14
  void setDtr();                           // slot 15
  void clearRts();                         // slot 16
  void setRts();                           // slot 17
  static bool enableInfrared() { return false; }  // slot 18
  static bool disableInfrared() { return true; }  // slot 19
  void clearBreak();                              // slot 20
  void setBreak();                                // slot 21
  void sendCharacter(uint8_t octet);              // slot 22
  // Slot 23: the accumulated errors (cleared) and the CTS and DSR holds.
  uint32_t status(COMSTAT& comstat);
  void reset();                    // slot 24
  uint32_t modemStatus();          // slot 25
  const COMMPROP& properties() const { return properties_; }  // slot 26
  void purge(uint32_t flags);      // slot 27
  bool setDcb(const DCB& dcb);     // slot 28
  void setTimeouts(const COMMTIMEOUTS& timeouts) { timeouts_ = timeouts; }  // slot 29
  static bool control() { return false; }                                   // slot 30

  // The modem-status register as it stands (re-synchronisation looks for a ring).
  uint8_t msrRegister();
  bool cardRemoved() const { return card_.cardRemoved(); }
  bool resumed() const { return card_.resumed(); }
  const DCB& dcb() const { return dcb_; }

 private:
  HWHead(UartCard& card, MuxEnvironment& environment, TraceLog& trace, Settings settings, RaiseEvents raise,
         InterruptHandler handler);

  uint8_t in(unsigned reg);
  void out(unsigned reg, uint8_t value);
  void initRegisters();
  void slOpen();
  void clearPendingInterrupts();
  uint8_t readLsr();
  uint8_t readMsr();
  void setMcrBits(uint8_t bits, bool on);
  bool setBaudRate(uint32_t rate);
  // Waits until the UART has sent what it holds.
  void drainTransmitter();
  bool setByteSize(uint8_t size);
  bool setParity(uint8_t parity);
  bool setStopBits(uint8_t stopBits);

  UartCard& card_;
  MuxEnvironment& environment_;
  TraceLog& trace_;
  const Settings settings_;
  RaiseEvents raise_;
  InterruptHandler handler_;
  std::unique_ptr<MuxSignal> transmitEvent_;
  std::mutex registerLock_;
  std::mutex transmitLock_;

  PUCHAR base_ = nullptr;
  uint32_t granularity_ = 1;
  uint8_t fcr_ = 0, lsr_ = 0;
  // Read on the writer's thread while the interrupt handler updates them.
  std::atomic<uint8_t> iir_{0}, msr_{0};
  uint8_t scratch_ = 0;  // the simulated scratch register
  uint32_t baudRate_ = 0;
  uint8_t byteSize_ = 0, parity_ = 0, stopBits_ = 0;
  DCB dcb_{};
  COMMTIMEOUTS timeouts_{};
  std::atomic<uint32_t> errors_{0};
  std::atomic<uint32_t> overruns_{0};
  std::atomic<bool> ctsHold_{false}, dsrHold_{false}, transmitKick_{false};
  int openCount_ = 0;
  bool fifoOn_ = false;
  COMMPROP properties_{};
};

}  // namespace chanmux
