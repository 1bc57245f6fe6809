#include "ControlMessage.h"

#include <algorithm>

namespace chanmux {

std::optional<ControlMessage> ControlMessageReader::next() {
  if (rest_.empty()) return std::nullopt;
  ControlMessage message;
  message.typeOctet = rest_[0];
  size_t used = 1;
  // Up to two length octets: the second supplies bits 7 to 13.
  size_t length = 0;
  bool ended = false;
  for (unsigned shift = 0; shift <= 7 && used < rest_.size(); shift += 7) {
    const uint8_t octet = rest_[used++];
    length |= static_cast<size_t>(octet >> 1) << shift;
    if (octet & 0x01) {
      ended = true;
      break;
    }
  }
  message.declaredLength = length;
  if (!ended) {
    // Length field cut off or longer than two octets: nothing more to trust.
    message.declaredLength = length + 1;
    rest_ = {};
    return message;
  }
  const size_t present = std::min(length, rest_.size() - used);
  message.value = rest_.subspan(used, present);
  rest_ = present == length ? rest_.subspan(used + present) : std::span<const uint8_t>{};
  return message;
}

std::vector<uint8_t> encodeControlMessage(uint8_t type, bool command, std::span<const uint8_t> value) {
  const size_t n = std::min<size_t>(value.size(), 127);
  std::vector<uint8_t> out;
  out.reserve(n + 2);
  out.push_back(static_cast<uint8_t>(type | (command ? 0x02 : 0x00) | 0x01));
  out.push_back(static_cast<uint8_t>((n << 1) | 0x01));
  out.insert(out.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

std::vector<uint8_t> encodeMscCommand(uint8_t dlci, uint8_t signals) {
  const uint8_t value[] = {dlciOctet(dlci), signalOctet(signals), 0x01};
  return encodeControlMessage(kMsc, true, value);
}

std::vector<uint8_t> encodeMscResponse(uint8_t dlci, uint8_t signals, std::optional<uint8_t> breakOctet) {
  std::vector<uint8_t> value = {dlciOctet(dlci), signalOctet(signals)};
  if (breakOctet) value.push_back(*breakOctet);
  return encodeControlMessage(kMsc, false, value);
}

}  // namespace chanmux
