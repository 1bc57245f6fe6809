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
};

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
  // The next character the peer puts on the line, asked whenever the UART's
  // receiver is free for one; nothing when the peer has nothing to send. It is
  // called with the UART locked, so it must not call back into the UART.
  virtual std::optional<LineCharacter> transmit() = 0;
};

}  // namespace hdk::sim
