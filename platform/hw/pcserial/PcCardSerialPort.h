// The platform's serial driver for a PC Card serial port ("pcserial.dll",
// prefix "COM"): a Card Services client that configures the card with its
// first configuration-table entry that has I/O ranges, maps the card's 16550
// through port I/O and serves the serial API over it. Received octets reach a
// ring from the card's interrupt. Once the card is gone every call fails with
// ERROR_DEVICE_NOT_AVAILABLE; after a resume the card is configured again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "win32/pcmcia.h"
#include "win32/serial.h"

namespace hdk::hw {

class PcCardSerialPort {
 public:
  // Null with the last error when the card cannot be set up.
  static PcCardSerialPort* create();
  ~PcCardSerialPort();
  PcCardSerialPort(const PcCardSerialPort&) = delete;
  PcCardSerialPort& operator=(const PcCardSerialPort&) = delete;

  bool open();
  void close();
  DWORD read(void* buffer, DWORD count);
  DWORD write(const void* buffer, DWORD count);
  BOOL ioControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned);

 private:
  PcCardSerialPort() = default;
  bool setUpCard();
  bool configure();
  bool program();
  bool applyLine(const DCB& dcb);
  void serviceInterrupt();
  void raise(DWORD events);
  bool cardGone();
  BOOL waitOnMask(BYTE* out, DWORD outSize, DWORD* returned);
  // Waits until the UART has sent every octet it holds.
  void drainTransmitter();
  // Register access; nothing (or false) when the card faults.
  std::optional<uint8_t> in(unsigned reg);
  bool out(unsigned reg, uint8_t value);
  bool setModemControl(uint8_t bit, bool on);

  static STATUS onCardEvent(CARD_EVENT event, CARD_SOCKET_HANDLE socket, PCARD_EVENT_PARMS parms);
  static void onInterrupt(DWORD_PTR context);

  CARD_CLIENT_HANDLE client_ = nullptr;
  CARD_WINDOW_HANDLE window_ = nullptr;
  PUCHAR base_ = nullptr;
  UINT8 configIndex_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool removed_ = false;
  uint8_t mcr_ = 0, lcr_ = 0;
  DCB dcb_{};
  COMMTIMEOUTS timeouts_{};
  std::deque<uint8_t> ring_;
  DWORD errors_ = 0;
  DWORD mask_ = 0, pending_ = 0;
  unsigned maskGeneration_ = 0;
  std::mutex transmitMutex_;
};

}  // namespace hdk::hw
