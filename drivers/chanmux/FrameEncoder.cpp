#include "FrameEncoder.h"

#include <algorithm>

#include "Fcs.h"

namespace chanmux {

size_t encodeFrame(uint8_t address, uint8_t control, std::span<const uint8_t> information,
                   FrameBuffer& out) {
  const size_t n = std::min(information.size(), kMaxInformation);
  out[0] = kFlag;
  out[1] = static_cast<uint8_t>(address | kEa);
  out[2] = control;
  out[3] = static_cast<uint8_t>((n << 1) | kEa);
  std::copy_n(information.begin(), n, out.begin() + 4);
  // UIH protects only the header, every other type its information as well.
  const bool headerOnly = (control & ~kPf) == kUih;
  out[4 + n] = frameCheckSequence(std::span<const uint8_t>(out).subspan(1, headerOnly ? 3 : 3 + n));
  out[5 + n] = kFlag;
  return n + kFrameOverhead;
}

std::vector<uint8_t> encodeFrame(uint8_t address, uint8_t control,
                                 std::span<const uint8_t> information) {
  FrameBuffer buffer;
  const size_t size = encodeFrame(address, control, information, buffer);
  return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace chanmux
