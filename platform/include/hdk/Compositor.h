// The handheld's screen picture: window surfaces laid over each other in
// z-order onto the 240 x 320 screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/windef.h"

namespace hdk {

struct ScreenLayer {
  const uint32_t* pixels = nullptr;  // 0x00RRGGBB, top row first
  int width = 0;
  int height = 0;
  int stride = 0;           // pixels per row
  POINT position{0, 0};     // the surface's top-left on the screen
};

class Compositor {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 320;

  // Bottom layer first; what the layers leave uncovered shows the desktop colour.
  static std::vector<uint32_t> compose(const std::vector<ScreenLayer>& bottomToTop);
  static bool writeScreenshot(const std::string& path, const std::vector<ScreenLayer>& bottomToTop);
};

}  // namespace hdk
