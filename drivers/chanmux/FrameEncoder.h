// Builds basic-option frames (no transparency): flag, address, control, one
// length octet, information, FCS, flag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FrameTypes.h"

namespace chanmux {

// Room for the largest frame this side builds.
using FrameBuffer = std::array<uint8_t, kMaxInformation + kFrameOverhead>;

// `address` is the DLCI shifted left 2 plus C/R; EA is added here. The FCS
// covers the information too unless the frame is a UIH frame. Information
// beyond 127 octets is the caller's fault: only the first 127 are framed.
// Returns the frame's size.
size_t encodeFrame(uint8_t address, uint8_t control, std::span<const uint8_t> information,
                   FrameBuffer& out);

std::vector<uint8_t> encodeFrame(uint8_t address, uint8_t control,
                                 std::span<const uint8_t> information = {});

}  // namespace chanmux
