#include "hdk/HandheldScreen.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "hdk/Compositor.h"
#include "hdk/GdiAccess.h"
#include "hdk/PngFile.h"
#include "hdk/ScreenSize.h"
#include "hdk/SurfaceFile.h"
#include "hdk/TitleBar.h"
#include "hdk/WindowList.h"
#include "win32/input.h"

namespace hdk {
namespace {

uint32_t pixelOf(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::vector<uint32_t> menuBar() {
  const int kWidth = Compositor::width();
  int height = GetSystemMetrics(SM_CYMENU);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * height, pixelOf(GetSysColor(COLOR_MENU)));
  std::fill_n(pixels.begin(), kWidth, pixelOf(GetSysColor(COLOR_BTNSHADOW)));
  return pixels;
}

// The Start button: a window of four panes in the caption's text colour.
void drawStartButton(HDC dc) {
  const RECT& button = titlebar::kStartButton;
  const int size = 14;
  const int left = button.left + (button.right - button.left - size) / 2;
  const int top = button.top + (button.bottom - button.top - size) / 2;
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_CAPTIONTEXT));
  const int pane = (size - 2) / 2;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      RECT r{left + column * (pane + 2), top + row * (pane + 2), left + column * (pane + 2) + pane,
             top + row * (pane + 2) + pane};
      FillRect(dc, &r, brush);
    }
  }
  DeleteObject(brush);
}

// `textEnd`: where the title must end at the latest (the task bar's children
// cover the bar from there).
std::vector<uint32_t> titleBar(const std::u16string& title, bool okButton, bool startButton, int textEnd) {
  const int kWidth = Compositor::width();
  int height = GetSystemMetrics(SM_CYCAPTION);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * height, pixelOf(GetSysColor(COLOR_ACTIVECAPTION)));
  HDC dc = gdi::createSurfaceDC(pixels.data(), kWidth, height, kWidth, "title bar");
  LOGFONTW lf{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  SetBkMode(dc, TRANSPARENT);
  if (startButton) drawStartButton(dc);
  RECT text{startButton ? titlebar::kStartButton.right + 2 : 6, 0, okButton ? titlebar::kOkButton.left - 4 : kWidth - 6,
            height};
  text.right = std::min<LONG>(text.right, textEnd);
  if (!title.empty()) DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  if (okButton) {
    RECT ok = titlebar::kOkButton;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_CAPTIONTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, ok.left, ok.top, ok.right, ok.bottom, 8, 8);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DrawTextW(dc, u"ok", -1, &ok, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return pixels;
}

}  // namespace

std::vector<uint32_t> HandheldScreen::compose() {
  const int kWidth = Compositor::width();
  std::vector<ScreenLayer> layers;
  // A desktop has no menu bar.
  int menuHeight = GetSystemMetrics(SM_CYMENU);
  std::vector<uint32_t> menu = screenSize().desktop ? std::vector<uint32_t>() : menuBar();
  if (!menu.empty()) layers.push_back({menu.data(), kWidth, menuHeight, kWidth, POINT{0, Compositor::height() - menuHeight}});

  std::vector<std::unique_ptr<SurfaceFile>> surfaces;
  std::vector<StackedWindow> windows = visibleTopLevelWindows();
  for (const StackedWindow& w : windows) {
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

  // The task bar's children (the status strip) show over the title bar, and
  // go behind a full-screen window with it.
  TaskBarChildren bar = titlebar::shown() ? taskBarChildren() : TaskBarChildren{};
  std::unique_ptr<SurfaceFile> barSurface;
  if (bar.bar && !bar.children.empty()) {
    barSurface = SurfaceFile::open(SurfaceFile::nameOfWindow(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bar.bar))));
  }
  std::vector<uint32_t> title;
  if (titlebar::shown()) {
    std::u16string text;
    bool okButton = false;
    HWND foreground = GetForegroundWindow();
    for (const StackedWindow& w : windows) {
      if (w.window != foreground) continue;
      text = w.title;
      okButton = (w.exStyle & WS_EX_CAPTIONOKBTN) != 0;
    }
    // The title ends before the first child right of its start: drawn under
    // the status strip it would show through between the strip's icons.
    int textEnd = kWidth;
    for (const RECT& child : barSurface ? bar.children : std::vector<RECT>{}) {
      if (child.left > titlebar::kStartButton.right + 2) textEnd = std::min<int>(textEnd, child.left - 2);
    }
    title = titleBar(text, okButton, titlebar::startButtonShown(), textEnd);
    layers.push_back({title.data(), kWidth, GetSystemMetrics(SM_CYCAPTION), kWidth, POINT{0, 0}});
  }
  for (const RECT& child : barSurface ? bar.children : std::vector<RECT>{}) {
    const int left = std::max<int>(child.left - bar.barRect.left, 0);
    const int top = std::max<int>(child.top - bar.barRect.top, 0);
    const int width = std::min<int>(child.right - bar.barRect.left, barSurface->width()) - left;
    const int height = std::min<int>(child.bottom - bar.barRect.top, barSurface->height()) - top;
    if (width <= 0 || height <= 0) continue;
    layers.push_back({barSurface->pixels() + static_cast<size_t>(top) * barSurface->width() + left, width, height,
                      barSurface->width(), POINT{bar.barRect.left + left, bar.barRect.top + top}});
  }
  return Compositor::compose(layers);
}

bool HandheldScreen::writePng(const std::string& path) {
  std::vector<uint32_t> screen = compose();
  return image::writePng(path, Compositor::width(), Compositor::height(), screen.data());
}

uint64_t HandheldScreen::changeStamp() {
  uint64_t stamp = 0;
  std::hash<std::u16string> hashText;
  for (const StackedWindow& w : visibleTopLevelWindows()) {
    auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w.window));
    stamp = stamp * 1000003 + value;
    stamp = stamp * 1000003 + static_cast<uint64_t>(w.rect.left * 7 + w.rect.top * 13 + w.rect.right * 17 + w.rect.bottom);
    stamp = stamp * 1000003 + hashText(w.title) + w.exStyle;
    if (auto surface = SurfaceFile::open(SurfaceFile::nameOfWindow(static_cast<uint32_t>(value)))) {
      stamp = stamp * 1000003 + surface->frame() + (static_cast<uint64_t>(surface->width()) << 32);
    }
  }
  stamp = stamp * 1000003 + (titlebar::shown() ? 1 : 2) + (titlebar::startButtonShown() ? 4 : 0);
  stamp = stamp * 1000003 + static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetForegroundWindow()));
  return stamp;
}

}  // namespace hdk
