#include "modem/Gsm0710Frame.h"

#include <array>

namespace hdk::sim::gsm0710 {
namespace {

// Reflected CRC-8 with polynomial x^8 + x^2 + x + 1 (reversed 0xE0), as the
// 27.010 annex tabulates it.
constexpr std::array<std::uint8_t, 256> makeTable() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t crc = static_cast<std::uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0xE0) : static_cast<std::uint8_t>(crc >> 1);
    }
    table[static_cast<std::size_t>(i)] = crc;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kCrcTable = makeTable();

}  // namespace

std::uint8_t crcUpdate(std::uint8_t crc, std::uint8_t octet) { return kCrcTable[crc ^ octet]; }

std::uint8_t fcs(std::string_view covered) {
  std::uint8_t crc = 0xFF;
  for (char c : covered) crc = crcUpdate(crc, static_cast<std::uint8_t>(c));
  return static_cast<std::uint8_t>(0xFF - crc);
}

bool fcsMatches(std::string_view covered, std::uint8_t received) {
  std::uint8_t crc = 0xFF;
  for (char c : covered) crc = crcUpdate(crc, static_cast<std::uint8_t>(c));
  return crcUpdate(crc, received) == kFcsGood;
}

std::string encodeFrame(std::uint8_t addressOctet, std::uint8_t control, std::string_view info) {
  std::string frame;
  frame.reserve(info.size() + 6);
  frame.push_back(static_cast<char>(kFlag));
  frame.push_back(static_cast<char>(addressOctet));
  frame.push_back(static_cast<char>(control));
  frame.push_back(static_cast<char>((info.size() << 1) | kEa));
  const bool uih = (control & ~kPf) == kUih;
  std::string covered = frame.substr(1, 3);
  if (!uih) covered.append(info);
  frame.append(info);
  frame.push_back(static_cast<char>(fcs(covered)));
  frame.push_back(static_cast<char>(kFlag));
  return frame;
}

void FrameDecoder::reset() {
  state_ = State::Hunt;
  flags_ = 0;
}

void FrameDecoder::feed(std::string_view bytes) {
  for (char c : bytes) feedOctet(static_cast<std::uint8_t>(c));
}

void FrameDecoder::feedOctet(std::uint8_t octet) {
  switch (state_) {
    case State::Hunt:
      if (octet == kFlag) {
        state_ = State::Address;
        callbacks_.onFlag(++flags_);
      }
      return;
    case State::Address:
      if (octet == kFlag) {
        callbacks_.onFlag(++flags_);
        return;
      }
      flags_ = 0;
      if ((octet & kEa) == 0) {  // the basic option has single-octet addresses
        state_ = State::Hunt;
        return;
      }
      frame_ = Frame{};
      frame_.rawAddress = octet;
      frame_.dlci = octet >> 2;
      frame_.cr = (octet & kCr) != 0;
      header_.assign(1, static_cast<char>(octet));
      state_ = State::Control;
      return;
    case State::Control:
      frame_.control = octet;
      header_.push_back(static_cast<char>(octet));
      state_ = State::Length;
      return;
    case State::Length:
      header_.push_back(static_cast<char>(octet));
      frame_.length = octet >> 1;
      if ((octet & kEa) == 0) {
        state_ = State::Length2;
        return;
      }
      state_ = frame_.length == 0 ? State::Fcs : State::Info;
      return;
    case State::Length2:
      header_.push_back(static_cast<char>(octet));
      frame_.length |= static_cast<std::size_t>(octet) << 7;
      state_ = frame_.length == 0 ? State::Fcs : State::Info;
      return;
    case State::Info:
      if (frame_.info.size() < kMaxKept) frame_.info.push_back(static_cast<char>(octet));
      if (frame_.info.size() >= frame_.length) state_ = State::Fcs;
      return;
    case State::Fcs: {
      std::string covered = header_;
      if (frame_.type() != kUih) covered.append(frame_.info);
      frame_.fcsOk = fcsMatches(covered, octet);
      state_ = State::Close;
      return;
    }
    case State::Close:
      if (octet == kFlag) {
        // The closing flag may open the next frame.
        state_ = State::Address;
        flags_ = 0;
        callbacks_.onFrame(frame_);
      } else {
        state_ = State::Hunt;  // no closing flag: the frame is not taken
      }
      return;
  }
}

}  // namespace hdk::sim::gsm0710
