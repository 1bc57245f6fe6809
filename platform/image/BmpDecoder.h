// BMP files: the 14-byte file header, then a DIB (1, 4, 8, 16, 24 or 32 bits).
#pragma once

#include <cstddef>
#include <string>

#include "DecodedImage.h"

namespace hdk::image {

bool looksLikeBmp(const uint8_t* data, size_t size);
// Empty on success, else why the file was refused.
std::string decodeBmp(const uint8_t* data, size_t size, SizeLimit limit, DecodedImage& out);

}  // namespace hdk::image
