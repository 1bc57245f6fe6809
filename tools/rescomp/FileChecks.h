// What the compiler makes sure of in a file before it becomes a resource: a
// bitmap is a sound BMP file (kept without its 14-byte file header), an icon
// a sound icon file, a "PNG" resource a PNG file. Other types go in as they
// are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hdk/ResourceBundle.h"

namespace hdk::rescomp {

// Empty when the bytes may go in (changed as the resource keeps them), else
// why not.
std::string prepareFileResource(const ResourceKey& type, std::vector<uint8_t>& bytes);

}  // namespace hdk::rescomp
