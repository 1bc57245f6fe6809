#include "hdk/HandheldScreen.h"

#include <functional>

#include "hdk/Compositor.h"
#include "hdk/GdiAccess.h"
#include "hdk/Input.h"
#include "hdk/PngFile.h"
#include "hdk/SurfaceFile.h"
#include "hdk/WindowList.h"

namespace hdk {
namespace {

constexpr int kWidth = Compositor::kWidth;

uint32_t pixelOf(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::vector<uint32_t> menuBar() {
  int height = GetSystemMetrics(SM_CYMENU);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * height, pixelOf(GetSysColor(COLOR_MENU)));
  std::fill_n(pixels.begin(), kWidth, pixelOf(GetSysColor(COLOR_BTNSHADOW)));
  return pixels;
}

std::vector<uint32_t> titleBar(const std::u16string& title) {
  int height = GetSystemMetrics(SM_CYCAPTION);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * height, pixelOf(GetSysColor(COLOR_ACTIVECAPTION)));
  if (title.empty()) return pixels;
  HDC dc = gdi::createSurfaceDC(pixels.data(), kWidth, height, kWidth, "title bar");
  LOGFONTW lf{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT text{6, 0, kWidth - 6, height};
  DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return pixels;
}

}  // namespace

std::vector<uint32_t> HandheldScreen::compose() {
  std::vector<ScreenLayer> layers;
  int menuHeight = GetSystemMetrics(SM_CYMENU);
  std::vector<uint32_t> menu = menuBar();
  layers.push_back({menu.data(), kWidth, menuHeight, kWidth, POINT{0, Compositor::kHeight - menuHeight}});

  std::vector<std::unique_ptr<SurfaceFile>> surfaces;
  for (const StackedWindow& w : visibleTopLevelWindows()) {
    auto surface = SurfaceFile::open(SurfaceFile::nameOfWindow(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w.window))));
    if (!surface) continue;  // never painted yet
    // A surface not yet remade after a resize shows no more than the window.
    int width = std::min<int>(surface->width(), w.rect.right - w.rect.left);
    int height = std::min<int>(surface->height(), w.rect.bottom - w.rect.top);
    if (width > 0 && height > 0) {
      layers.push_back({surface->pixels(), width, height, surface->width(), POINT{w.rect.left, w.rect.top}});
    }
    surfaces.push_back(std::move(surface));
  }

  std::vector<uint32_t> title;
  if (input::titleBarShown()) {
    std::u16string text;
    if (HWND foreground = GetForegroundWindow()) {
      WCHAR buffer[256] = {};
      GetWindowTextW(foreground, buffer, 256);
      text = buffer;
    }
    title = titleBar(text);
    layers.push_back({title.data(), kWidth, GetSystemMetrics(SM_CYCAPTION), kWidth, POINT{0, 0}});
  }
  return Compositor::compose(layers);
}

bool HandheldScreen::writePng(const std::string& path) {
  std::vector<uint32_t> screen = compose();
  return image::writePng(path, kWidth, Compositor::kHeight, screen.data());
}

uint64_t HandheldScreen::changeStamp() {
  uint64_t stamp = 0;
  std::hash<std::u16string> hashText;
  for (const StackedWindow& w : visibleTopLevelWindows()) {
    auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w.window));
    stamp = stamp * 1000003 + value;
    stamp = stamp * 1000003 + static_cast<uint64_t>(w.rect.left * 7 + w.rect.top * 13 + w.rect.right * 17 + w.rect.bottom);
    stamp = stamp * 1000003 + hashText(w.title);
    if (auto surface = SurfaceFile::open(SurfaceFile::nameOfWindow(static_cast<uint32_t>(value)))) {
      stamp = stamp * 1000003 + surface->frame() + (static_cast<uint64_t>(surface->width()) << 32);
    }
  }
  stamp = stamp * 1000003 + (input::titleBarShown() ? 1 : 2);
  stamp = stamp * 1000003 + static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetForegroundWindow()));
  return stamp;
}

}  // namespace hdk
