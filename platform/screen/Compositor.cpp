#include "hdk/Compositor.h"

#include <algorithm>

#include "hdk/PngFile.h"
#include "hdk/ScreenSize.h"
#include "win32/gdi.h"

namespace hdk {

int Compositor::width() { return screenSize().width; }
int Compositor::height() { return screenSize().height; }

std::vector<uint32_t> Compositor::compose(const std::vector<ScreenLayer>& layers) {
  const int kWidth = width(), kHeight = height();
  COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  uint32_t background = (static_cast<uint32_t>(GetRValue(desktop)) << 16) | (GetGValue(desktop) << 8) | GetBValue(desktop);
  std::vector<uint32_t> screen(static_cast<size_t>(kWidth) * kHeight, background);
  for (const ScreenLayer& layer : layers) {
    if (!layer.pixels) continue;
    int left = std::max(0, static_cast<int>(layer.position.x));
    int top = std::max(0, static_cast<int>(layer.position.y));
    int right = std::min(kWidth, static_cast<int>(layer.position.x) + layer.width);
    int bottom = std::min(kHeight, static_cast<int>(layer.position.y) + layer.height);
    for (int y = top; y < bottom; ++y) {
      const uint32_t* source = layer.pixels + static_cast<size_t>(y - layer.position.y) * layer.stride;
      for (int x = left; x < right; ++x) screen[static_cast<size_t>(y) * kWidth + x] = source[x - layer.position.x] & 0xFFFFFF;
    }
  }
  return screen;
}

bool Compositor::writeScreenshot(const std::string& path, const std::vector<ScreenLayer>& layers) {
  std::vector<uint32_t> screen = compose(layers);
  return image::writePng(path, width(), height(), screen.data());
}

}  // namespace hdk
