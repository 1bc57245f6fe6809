#pragma once
// 3GPP TS 27.010 basic option: frame layout, frame check sequence and a
// byte-at-a-time decoder. No transparency: the length field delimits the
// information, flags only open and close frames.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace hdk::sim::gsm0710 {

inline constexpr std::uint8_t kFlag = 0xF9;
inline constexpr std::uint8_t kEa = 0x01;
inline constexpr std::uint8_t kCr = 0x02;
inline constexpr std::uint8_t kPf = 0x10;

// Control field values with the P/F bit clear (27.010 5.2.1.3).
inline constexpr std::uint8_t kSabm = 0x2F;
inline constexpr std::uint8_t kUa = 0x63;
inline constexpr std::uint8_t kDm = 0x0F;
inline constexpr std::uint8_t kDisc = 0x43;
inline constexpr std::uint8_t kUih = 0xEF;
inline constexpr std::uint8_t kUi = 0x03;

// Control channel message types (27.010 5.4.6.3), without EA and C/R.
inline constexpr std::uint8_t kPn = 0x80;
inline constexpr std::uint8_t kPsc = 0x40;
inline constexpr std::uint8_t kCld = 0xC0;
inline constexpr std::uint8_t kTest = 0x20;
inline constexpr std::uint8_t kFcOn = 0xA0;
inline constexpr std::uint8_t kFcOff = 0x60;
inline constexpr std::uint8_t kMsc = 0xE0;
inline constexpr std::uint8_t kNsc = 0x10;
inline constexpr std::uint8_t kRpn = 0x90;
inline constexpr std::uint8_t kRls = 0x50;
inline constexpr std::uint8_t kSnc = 0xD0;

// V.24 signal octet of MSC (27.010 5.4.6.3.7), EA in bit 0.
inline constexpr std::uint8_t kV24Fc = 0x02;
inline constexpr std::uint8_t kV24Rtc = 0x04;
inline constexpr std::uint8_t kV24Rtr = 0x08;
inline constexpr std::uint8_t kV24Ic = 0x40;
inline constexpr std::uint8_t kV24Dv = 0x80;

// Default maximum information field of the basic option (+CMUX N1).
inline constexpr std::size_t kDefaultN1 = 31;
// Receiver check value of the FCS (27.010 annex).
inline constexpr std::uint8_t kFcsGood = 0xCF;

std::uint8_t crcUpdate(std::uint8_t crc, std::uint8_t octet);
std::uint8_t fcs(std::string_view covered);
bool fcsMatches(std::string_view covered, std::uint8_t received);

inline std::uint8_t address(int dlci, bool cr) {
  return static_cast<std::uint8_t>((dlci << 2) | (cr ? kCr : 0) | kEa);
}

// Whole frame between flags; info must not exceed 127 octets.
std::string encodeFrame(std::uint8_t address, std::uint8_t control, std::string_view info);

struct Frame {
  int dlci = 0;
  bool cr = false;
  std::uint8_t control = 0;  // as received, P/F included
  std::string info;
  std::size_t length = 0;  // the length field, also when the information was not kept
  bool fcsOk = false;
  std::uint8_t rawAddress = 0;

  std::uint8_t type() const { return static_cast<std::uint8_t>(control & ~kPf); }
  bool pf() const { return (control & kPf) != 0; }
};

// Feeds octets; calls onFrame for every frame that ended with a flag (good or
// bad FCS: the caller decides) and onFlagRun when consecutive flags arrive
// outside a frame (the wake-up procedure counts them).
class FrameDecoder {
public:
  struct Callbacks {
    std::function<void(const Frame&)> onFrame;
    std::function<void(int consecutiveFlags)> onFlag;
  };

  explicit FrameDecoder(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}
  void feed(std::string_view bytes);
  void reset();

private:
  enum class State { Hunt, Address, Control, Length, Length2, Info, Fcs, Close };
  // Frames longer than this are counted through but their information is not
  // kept: the largest two-octet length of the basic option.
  static constexpr std::size_t kMaxKept = 32767;

  void feedOctet(std::uint8_t octet);

  Callbacks callbacks_;
  State state_ = State::Hunt;
  Frame frame_;
  std::string header_;
  std::uint8_t fcs_ = 0;
  int flags_ = 0;
};

}  // namespace hdk::sim::gsm0710
