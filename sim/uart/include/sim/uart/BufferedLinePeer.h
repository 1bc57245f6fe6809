#pragma once

#include <deque>
#include <mutex>
#include <span>

#include "sim/uart/LinePeer.h"

namespace hdk::sim {

// A peer that queues what it sends and releases it one character at a time as
// the line takes it, holding back while the UART's RTS is low (hardware flow
// control as a modem honours it). Subclasses decide what to do with what they
// receive.
class BufferedLinePeer : public LinePeer {
 public:
  void attached(LineSide* side) override;
  void controlLinesChanged(ControlLines lines) final;
  std::optional<LineCharacter> transmit() final;

  void send(std::span<const uint8_t> bytes);
  void send(LineCharacter character);
  void setModemInputs(ModemInputs inputs);

  ControlLines controlLines() const;
  size_t pending() const;

 protected:
  // Runs after the control lines changed (a modem watches DTR, for example).
  virtual void onControlLines(ControlLines lines) {}
  // Queued without telling the line yet; nudge() tells it.
  void queue(LineCharacter character);
  void nudge();

 private:
  mutable std::mutex mutex_;
  LineSide* side_ = nullptr;
  ControlLines lines_;
  std::deque<LineCharacter> outgoing_;
};

}  // namespace hdk::sim
