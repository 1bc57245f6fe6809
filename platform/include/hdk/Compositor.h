// The screen picture: window surfaces laid over each other in z-order onto
// the handheld's 240 x 320 screen (a desktop's is its own size,
// hdk/ScreenSize.h).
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
  // The handheld's screen.
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 320;
  // The screen of this process's environment now.
  static int width();
  static int height();

  // Bottom layer first; what the layers leave uncovered shows the desktop colour.
  static std::vector<uint32_t> compose(const std::vector<ScreenLayer>& bottomToTop);
  static bool writeScreenshot(const std::string& path, const std::vector<ScreenLayer>& bottomToTop);
};

}  // namespace hdk
