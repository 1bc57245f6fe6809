#include "FrameDecoder.h"

#include <algorithm>
#include <cstring>

#include "Fcs.h"

namespace chanmux {
namespace {

bool knownFrameType(uint8_t control) {
  switch (control & static_cast<uint8_t>(~kPf)) {
    case kSabm:
    case kUa:
    case kDm:
    case kDisc:
    case kUih:
    case kUi: return true;
    default: return false;
  }
}

}  // namespace

// A candidate is taken to the end its length octet gives before it is judged:
// its information may hold anything, a whole valid frame included, and the
// frames found must not depend on how the octets were split between reads.
// Only a candidate that cannot be a frame is searched again before its end.
void FrameDecoder::push(std::span<const uint8_t> octets) {
  size_t i = 0;
  while (i < octets.size()) {
    // Information octets are the bulk of the traffic: take them in one copy.
    if (state_ == State::Information && replayBegin_ == replayEnd_) {
      const size_t n = std::min(octets.size() - i, 3 + informationLength_ - size_);
      std::memcpy(candidate_.data() + size_, octets.data() + i, n);
      size_ += n;
      i += n;
      if (size_ == 3 + informationLength_) state_ = State::Fcs;
      continue;
    }
    step(octets[i++]);
    drainReplay();
  }
}

void FrameDecoder::reset() {
  state_ = State::Hunting;
  consecutiveFlags_ = 0;
  size_ = 0;
  replayBegin_ = replayEnd_ = 0;
}

void FrameDecoder::drainReplay() {
  while (replayBegin_ < replayEnd_) step(replay_[replayBegin_++]);
}

void FrameDecoder::countFlag() {
  sink_.flagReceived();
  if (++consecutiveFlags_ == 4) {
    consecutiveFlags_ = 0;
    sink_.wakeUpFlagsReceived();
  }
}

void FrameDecoder::step(uint8_t octet) {
  switch (state_) {
    case State::Hunting:
      if (octet == kFlag) {
        countFlag();
        state_ = State::AfterFlag;
      } else {
        consecutiveFlags_ = 0;
      }
      return;
    case State::AfterFlag:
      if (octet == kFlag) {
        countFlag();
        return;
      }
      consecutiveFlags_ = 0;
      if ((octet & kEa) == 0) {
        sink_.framingError(FramingError::AddressWithoutEa);
        state_ = State::Hunting;
        return;
      }
      candidate_[0] = octet;
      size_ = 1;
      state_ = State::Control;
      return;
    case State::Control:
      candidate_[size_++] = octet;
      if (!knownFrameType(octet)) {
        sink_.framingError(FramingError::UnknownControl);
        abandon(nullptr);
        return;
      }
      state_ = State::Length;
      return;
    case State::Length:
      candidate_[size_++] = octet;
      if ((octet & kEa) == 0) {
        sink_.framingError(FramingError::TwoOctetLength);
        abandon(nullptr);
        return;
      }
      informationLength_ = octet >> 1;
      state_ = informationLength_ == 0 ? State::Fcs : State::Information;
      return;
    case State::Information:
      candidate_[size_++] = octet;
      if (size_ == 3 + informationLength_) state_ = State::Fcs;
      return;
    case State::Fcs:
      candidate_[size_++] = octet;
      state_ = State::ClosingFlag;
      return;
    case State::ClosingFlag:
      finishFrame(octet);
      return;
  }
}

void FrameDecoder::finishFrame(uint8_t octet) {
  ReceivedFrame frame;
  frame.address = candidate_[0];
  frame.control = candidate_[1];
  frame.information = std::span<const uint8_t>(candidate_).subspan(3, informationLength_);
  const bool headerOnly = frame.type() == kUih;
  const size_t covered = headerOnly ? 3 : 3 + informationLength_;
  uint8_t crc = fcsUpdate(kFcsInitial, std::span<const uint8_t>(candidate_).first(covered));
  crc = fcsUpdate(crc, candidate_[3 + informationLength_]);
  frame.fcsGood = crc == kFcsGood;
  frame.closed = octet == kFlag;
  sink_.frameReceived(frame);
  if (frame.valid()) {
    size_ = 0;
    state_ = State::AfterFlag;  // the closing flag opens the next frame
    sink_.flagReceived();
    return;
  }
  sink_.framingError(frame.fcsGood ? FramingError::ClosingFlagMissing : FramingError::BadFcs);
  abandon(&octet);
}

void FrameDecoder::abandon(const uint8_t* current) {
  std::array<uint8_t, kReplayCapacity> next;
  size_t n = 0;
  auto put = [&](uint8_t o) {
    if (n < next.size()) next[n++] = o;
  };
  for (size_t i = 0; i < size_; ++i) put(candidate_[i]);
  if (current) put(*current);
  for (size_t i = replayBegin_; i < replayEnd_; ++i) put(replay_[i]);
  replay_ = next;
  replayBegin_ = 0;
  replayEnd_ = n;
  size_ = 0;
  state_ = State::Hunting;
}

}  // namespace chanmux
