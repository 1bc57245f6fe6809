#pragma once

#include <cstdint>
#include <optional>

namespace hdk::sim {

// One character as the far end puts it on the line, with the receive
// conditions a 16550 reports for it in LSR.
struct LineCharacter {
  uint8_t byte = 0;
  bool parityError = false;
  bool framingError = false;
  bool isBreak = false;  // a break arrives as a NUL character with BI
  // The rate the sender put it on the line at; 0 for a sender that follows
  // whatever rate the receiver listens at (an autobauding modem, a test peer).
  uint32_t bitsPerSecond = 0;
};

// Two ends more than 3% apart sample the wrong bits: the receiver gets another
// octet than was sent, and its stop bit at the wrong place.
inline bool ratesDiffer(uint32_t sender, uint32_t receiver) {
  if (sender == 0 || receiver == 0) return false;
  uint32_t high = sender > receiver ? sender : receiver, low = sender > receiver ? receiver : sender;
  return (high - low) * 100 > low * 3;
}

// What a receiver makes of an octet sent at another rate: a fixed scramble, so
// a test can tell it from the octet that was sent.
inline uint8_t garbledOctet(uint8_t sent) { return uint8_t((sent << 3 | sent >> 5) ^ 0xA5); }

// Outputs of the UART towards the peer (RS-232 DTR, RTS and a break condition).
struct ControlLines {
  bool dtr = false;
  bool rts = false;
  bool breakOn = false;
  bool operator==(const ControlLines&) const = default;
};

// Inputs of the UART driven by the peer (RS-232 CTS, DSR, RI, DCD).
struct ModemInputs {
  bool cts = false;
  bool dsr = false;
  bool ri = false;
  bool dcd = false;
  bool operator==(const ModemInputs&) const = default;
};

// The UART's end of the cable, as the peer sees it.
class LineSide {
 public:
  virtual ~LineSide() = default;
  virtual void setModemInputs(ModemInputs inputs) = 0;
  // The peer has a character to send: the receiver asks for it at once when idle.
  virtual void peerHasData() = 0;
};

// The device at the other end of the cable (the modem, a test peer, a tty).
// Every call comes without the UART's own lock held, except transmit(); so a
// peer may call the UART from any of them, but never while it holds a lock
// that its transmit() takes.
class LinePeer {
 public:
  virtual ~LinePeer() = default;
  // Called by the UART when the peer is connected (and with null when detached).
  virtual void attached(LineSide* side) {}
  virtual void controlLinesChanged(ControlLines lines) = 0;
  // A character that has completely left the UART's transmitter.
  virtual void receive(uint8_t byte) = 0;
  // The same with the rate the UART sent it at, for a peer that listens at a
  // fixed rate of its own.
  virtual void receiveAt(uint8_t byte, uint32_t bitsPerSecond) { receive(byte); }
  // The next character the peer puts on the line, asked whenever the UART's
  // receiver is free for one; nothing when the peer has nothing to send. It is
  // called with the UART locked, so it must not call back into the UART.
  virtual std::optional<LineCharacter> transmit() = 0;
};

}  // namespace hdk::sim
