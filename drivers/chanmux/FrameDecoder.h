// Finds basic-option frames in the octets received from the modem.
//
// A frame is delimited by its length octet, never by looking for the next
// flag: information and FCS octets may be 0xF9. When a candidate frame fails
// (an unknown control octet, a two-octet length, bad FCS, no closing flag)
// its octets after the opening flag are searched again, so garbage that
// happened to look like a frame header cannot swallow the real frames that
// follow it; they are found once the false candidate has failed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FrameTypes.h"

namespace chanmux {

struct ReceivedFrame {
  uint8_t address = 0;  // with EA
  uint8_t control = 0;  // with P/F
  std::span<const uint8_t> information;
  bool fcsGood = false;
  bool closed = false;  // the octet after the FCS was a flag

  bool valid() const { return fcsGood && closed; }
  uint8_t dlci() const { return dlciOf(address); }
  bool commandResponse() const { return commandResponseOf(address); }
  uint8_t type() const { return control & static_cast<uint8_t>(~kPf); }
  bool pollFinal() const { return (control & kPf) != 0; }
};

enum class FramingError {
  AddressWithoutEa,  // the basic option has one address octet, so EA must be set
  UnknownControl,    // none of the six frame types
  TwoOctetLength,    // longer than this side ever accepts
  ClosingFlagMissing,
  BadFcs,
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Called for every complete candidate, also invalid ones: the modem's
  // crash-restart frame counts even with a bad FCS. Its information is valid
  // only during the call.
  virtual void frameReceived(const ReceivedFrame& frame) = 0;
  virtual void flagReceived() {}
  // Four flags in a row between frames: the modem's wake-up procedure.
  virtual void wakeUpFlagsReceived() {}
  virtual void framingError(FramingError error) {}
};

class FrameDecoder {
 public:
  explicit FrameDecoder(FrameSink& sink) : sink_(sink) {}

  void push(std::span<const uint8_t> octets);
  // Back to hunting for a flag, forgetting any partial frame.
  void reset();

 private:
  enum class State : uint8_t { Hunting, AfterFlag, Control, Length, Information, Fcs, ClosingFlag };

  // Address, control, length, information, FCS.
  static constexpr size_t kCandidateCapacity = 3 + kMaxInformation + 1;
  // A failed candidate plus the octet that ended it; searching again only
  // ever shortens this window, so it never needs more room.
  static constexpr size_t kReplayCapacity = kCandidateCapacity + 1;

  void step(uint8_t octet);
  void countFlag();
  void finishFrame(uint8_t octet);
  void abandon(const uint8_t* current);
  void drainReplay();

  FrameSink& sink_;
  State state_ = State::Hunting;
  unsigned consecutiveFlags_ = 0;
  std::array<uint8_t, kCandidateCapacity> candidate_{};
  size_t size_ = 0;
  size_t informationLength_ = 0;
  std::array<uint8_t, kReplayCapacity> replay_{};
  size_t replayBegin_ = 0;
  size_t replayEnd_ = 0;
};

}  // namespace chanmux
