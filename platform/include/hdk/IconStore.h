// The icons of a process. An icon handle names one picture with the pixels
// where it shows; the store lives in the shared platform, so an icon that one
// library loaded (an applet answering the control panel) draws in every
// other part of the process, and stays until it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/user.h"

namespace hdk::gdi {

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  std::vector<uint8_t> opaque;   // 1 where the icon shows
};

HICON keepIcon(IconPixels picture);
// Null for a handle that names no icon (never kept, or destroyed).
std::shared_ptr<const IconPixels> iconPixels(HICON icon);
bool forgetIcon(HICON icon);

}  // namespace hdk::gdi
