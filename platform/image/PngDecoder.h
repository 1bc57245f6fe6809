// PNG files through libpng. Every colour type and depth the format allows is
// accepted; transparency is dropped (the handheld's bitmaps have none).
#pragma once

#include <cstddef>
#include <string>

#include "DecodedImage.h"

namespace hdk::image {

bool looksLikePng(const uint8_t* data, size_t size);
// Empty on success, else why the file was refused.
std::string decodePng(const uint8_t* data, size_t size, SizeLimit limit, DecodedImage& out);

}  // namespace hdk::image
