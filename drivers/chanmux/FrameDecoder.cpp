#include "FrameDecoder.h"

#include <algorithm>
#include <cstring>

#include "Fcs.h"

namespace chanmux {

// Every flag received may close a real frame that a candidate with a false
// length swallowed; it is looked for at each flag, so the frames found never
// depend on how the octets were split between reads.
void FrameDecoder::push(std::span<const uint8_t> octets) {
  size_t i = 0;
  while (i < octets.size()) {
    // Information octets are the bulk of the traffic: take them in one copy,
    // up to and including the next flag.
    if (state_ == State::Information && replayBegin_ == replayEnd_) {
      size_t n = std::min(octets.size() - i, 3 + informationLength_ - size_);
      const void* flag = std::memchr(octets.data() + i, kFlag, n);
      if (flag) n = static_cast<size_t>(static_cast<const uint8_t*>(flag) - (octets.data() + i)) + 1;
      std::memcpy(candidate_.data() + size_, octets.data() + i, n);
      size_ += n;
      i += n;
      if (size_ == 3 + informationLength_) state_ = State::Fcs;
      if (flag) checkPartialCandidate();
      continue;
    }
    const uint8_t octet = octets[i++];
    step(octet);
    drainReplay();
    if (octet == kFlag) checkPartialCandidate();
  }
}

void FrameDecoder::checkPartialCandidate() {
  if (size_ == 0 || state_ == State::Hunting || state_ == State::AfterFlag) return;
  for (size_t p = 0; p < size_; ++p) {
    if (candidate_[p] == kFlag && validFrameAt(p + 1)) {
      abandon(nullptr);
      drainReplay();
      return;
    }
  }
}

bool FrameDecoder::validFrameAt(size_t begin) const {
  if (begin + 5 > size_) return false;  // address, control, length, FCS, flag
  const uint8_t address = candidate_[begin];
  const uint8_t length = candidate_[begin + 2];
  if (!(address & kEa) || !(length & kEa)) return false;
  const size_t n = length >> 1;
  // Only a frame that ends with the last octet received: data that merely
  // contains frame-like octets is then almost never taken for garbage.
  if (begin + 5 + n != size_ || candidate_[begin + 4 + n] != kFlag) return false;
  const bool headerOnly = (candidate_[begin + 1] & ~kPf) == kUih;
  const auto covered = std::span<const uint8_t>(candidate_).subspan(begin, headerOnly ? 3 : 3 + n);
  return fcsUpdate(fcsUpdate(kFcsInitial, covered), candidate_[begin + 3 + n]) == kFcsGood;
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
