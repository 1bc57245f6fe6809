// The parent port: the jacket modem's serial line as the multiplexer opens
// it. A receive ring filled from the UART's interrupts, reads and writes with
// the communication time-outs, comm events, DTR/RTS and XON/XOFF flow
// control, and the serial control codes, over the UART layer (HWHead).
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "HWHead.h"
#include "MuxEnvironment.h"
#include "SerialOpenHead.h"
#include "TraceLog.h"
#include "UartCard.h"
#include "win32/serial.h"

namespace chanmux {

class SerialHead {
 public:
  static constexpr size_t kRingSize = 8192;  // twice the UART's buffer, at least 8192
  static constexpr COMMTIMEOUTS kDefaultTimeouts{250, 10, 100, 0, 0};

  // Starts the card and its UART; null when that fails.
  static std::unique_ptr<SerialHead> init(UartCard& card, MuxEnvironment& environment, TraceLog& trace,
                                          HWHead::Settings settings);
  // Closes every open and lets the UART go.
  ~SerialHead();
  SerialHead(const SerialHead&) = delete;
  SerialHead& operator=(const SerialHead&) = delete;

  // Null with the last error set (ERROR_INVALID_HANDLE, ERROR_INVALID_ACCESS,
  // ERROR_OPEN_FAILED when the UART cannot be opened).
  SerialOpenHead* open(uint32_t access, uint32_t share);
  bool close(SerialOpenHead* open);
  // The count, or -1 with the last error.
  int read(SerialOpenHead* open, uint8_t* buffer, uint32_t length);
  // What the ring holds now, up to `length`, whatever the time-outs say.
  int readReceived(SerialOpenHead* open, uint8_t* buffer, uint32_t length);
  int write(SerialOpenHead* open, const uint8_t* buffer, uint32_t length);
  bool control(SerialOpenHead* open, uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
               uint32_t* returned);

  // Runs in the card's interrupt callback.
  void eventHandler();
  // Lowers or raises RTS by the ring's fill under RTS handshake (the
  // multiplexer does this before each wait).
  void evaluateRts();

  HWHead& hardware() { return *hw_; }
  bool isOpen() const { return openCount_ > 0; }
  uint32_t droppedOctets() const { return dropped_; }
  size_t ringUsed() const;

 private:
  SerialHead(MuxEnvironment& environment, TraceLog& trace);

  int readWith(SerialOpenHead* open, uint8_t* buffer, uint32_t length, const COMMTIMEOUTS& t);
  void raiseEvents(uint32_t events);
  void receiveInterrupt(bool& arrived);
  void afterReceive();
  void afterRead();
  void applyDcb(const DCB& dcb, bool flowChanges);
  void recomputeMask();
  void wakeUsers(SerialOpenHead* open);
  void purgeReceive();
  bool waitOnMask(SerialOpenHead* open, uint32_t* events);
  void sendXon();
  void sendXoff();
  // Hands the UART what it takes of the write in progress; true when that
  // moved anything. `finished` tells whether all of it has been taken.
  bool feedTransmitter(bool& finished);
  size_t ringFree() const { return kRingSize - 1 - ringUsed(); }

  MuxEnvironment& environment_;
  TraceLog& trace_;
  std::unique_ptr<HWHead> hw_;
  std::unique_ptr<MuxSignal> readEvent_;      // auto-reset
  std::unique_ptr<MuxSignal> transmitEvent_;  // auto-reset
  std::mutex transmitLock_;
  // The write in progress: the transmit interrupt refills the UART from it
  // at once, so the line does not idle while the writer's thread wakes up.
  std::mutex pendingLock_;
  const uint8_t* pending_ = nullptr;
  uint32_t pendingLength_ = 0;
  uint32_t pendingDone_ = 0;
  std::mutex ringLock_;
  std::mutex openListLock_;

  DCB dcb_{};
  COMMTIMEOUTS timeouts_ = kDefaultTimeouts;

  std::vector<uint8_t> ring_;
  std::atomic<size_t> readIndex_{0}, writeIndex_{0};

  // Flow state.
  std::atomic<bool> xonXoff_{false}, txStoppedByXoff_{false}, xoffSent_{false}, dtrLoweredByFlow_{false},
      rtsLoweredByFlow_{false}, readAborted_{false}, writeAborted_{false};

  std::atomic<uint32_t> received_{0}, sent_{0}, dropped_{0}, writeInProgress_{0};

  std::atomic<int> openCount_{0};
  std::atomic<uint32_t> unionMask_{0};
  std::list<SerialOpenHead*> opens_;
  SerialOpenHead* accessOwner_ = nullptr;
};

}  // namespace chanmux
