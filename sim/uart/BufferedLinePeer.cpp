#include "sim/uart/BufferedLinePeer.h"

namespace hdk::sim {

void BufferedLinePeer::attached(LineSide* side) {
  std::lock_guard lock(mutex_);
  side_ = side;
}

void BufferedLinePeer::controlLinesChanged(ControlLines lines) {
  bool resumed;
  {
    std::lock_guard lock(mutex_);
    resumed = lines.rts && !lines_.rts && !outgoing_.empty();
    lines_ = lines;
  }
  if (resumed) nudge();
  onControlLines(lines);
}

std::optional<LineCharacter> BufferedLinePeer::transmit() {
  std::lock_guard lock(mutex_);
  if (!lines_.rts || outgoing_.empty()) return std::nullopt;
  LineCharacter next = outgoing_.front();
  outgoing_.pop_front();
  return next;
}

void BufferedLinePeer::send(std::span<const uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    for (uint8_t byte : bytes) outgoing_.push_back(LineCharacter{.byte = byte});
  }
  nudge();
}

void BufferedLinePeer::send(LineCharacter character) {
  queue(character);
  nudge();
}

void BufferedLinePeer::queue(LineCharacter character) {
  std::lock_guard lock(mutex_);
  outgoing_.push_back(character);
}

void BufferedLinePeer::setModemInputs(ModemInputs inputs) {
  LineSide* side;
  {
    std::lock_guard lock(mutex_);
    side = side_;
  }
  if (side) side->setModemInputs(inputs);
}

ControlLines BufferedLinePeer::controlLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

size_t BufferedLinePeer::pending() const {
  std::lock_guard lock(mutex_);
  return outgoing_.size();
}

void BufferedLinePeer::nudge() {
  LineSide* side;
  {
    std::lock_guard lock(mutex_);
    side = side_;
  }
  if (side) side->peerHasData();
}

}  // namespace hdk::sim
