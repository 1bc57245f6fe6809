// What the handheld's screen shows: the menu bar area at the bottom, the
// visible top-level windows of every process over it in stacking order, and
// the shell's title bar on top (unless a full-screen window hid it), with
// the foreground window's title.
//
//   title bar   0..26    active caption colour, title in caption text colour
//   menu bar    294..320 menu colour with a button-shadow line on top; a
//                        window's menu bar is its own window over it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hdk {

class HandheldScreen {
 public:
  // 240 x 320 pixels 0x00RRGGBB, top row first.
  static std::vector<uint32_t> compose();
  static bool writePng(const std::string& path);
  // Changes whenever the picture may have: a window painted, moved, came,
  // went or changed its stacking (for a display that redraws on change).
  static uint64_t changeStamp();
};

}  // namespace hdk
