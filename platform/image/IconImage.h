// One picture of an icon, decoded: colours and where it is opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hdk/IconStore.h"

namespace hdk::image {

// The platform's icon store keeps pictures of this form.
using IconImage = hdk::gdi::IconPixels;

// A picture of an icon file: a DIB with its mask rows, or a PNG (opaque).
// Empty on success, else why it was refused.
std::string decodeIconImage(const uint8_t* data, size_t size, IconImage& out);
// Nearest-pixel scaling.
IconImage scaleIconImage(const IconImage& image, int width, int height);

}  // namespace hdk::image
