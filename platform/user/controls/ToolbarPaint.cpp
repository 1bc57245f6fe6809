// Where a toolbar's buttons lie and how they look: left to right, pictures
// from the added strips, texts in the toolbar's font, the system colours of
// buttons (menu colours in a command bar), greyed when disabled or
// indeterminate.
#include <algorithm>

#include "Toolbar.h"
#include "win32/paint.h"

namespace hdk::user::controls {
namespace {

// The font returned here serves both measuring and drawing, so the widths from layoutButtons match
// the text that paintToolbar draws.
HFONT fontOf(const ToolbarState& state) {
  return state.font ? state.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Each strip covers the indices from first up to, but not including, first + count. An index
// outside every strip gives null, and drawImage then draws nothing.
const ImageStrip* stripOf(const ToolbarState& state, int image) {
  for (const ImageStrip& strip : state.strips) {
    if (image >= strip.first && image < strip.first + strip.count) return &strip;
  }
  return nullptr;
}

// Pictures are drawn on the classic light-grey button face; that grey lets
// the button's own background through (a command bar's menu colour, the
// checked or pressed look).
constexpr COLORREF kPictureFace = RGB(192, 192, 192);

// The picture at its place; a button that cannot be pressed shows its
// picture's ink in the grey text colour.
void drawImage(HDC dc, const ToolbarState& state, const ToolbarButton& button, POINT at, bool greyed) {
  const ImageStrip* strip = stripOf(state, button.image);
  if (!strip) return;
  // The background colour is sampled before any ink lands on it, because the greying pass below
  // compares against it. This relies on the button's background being one flat colour under the
  // picture.
  COLORREF face = GetPixel(dc, at.x, at.y);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, strip->bitmap);
  // Image numbers run on across the strips, so the strip's first index is taken off: image 17 in a
  // strip starting at 15, with 16-pixel pictures, begins at x = 32.
  int sx = (button.image - strip->first) * state.bitmapSize.cx;
  for (int y = 0; y < state.bitmapSize.cy; ++y) {
    for (int x = 0; x < state.bitmapSize.cx; ++x) {
      COLORREF ink = GetPixel(source, sx + x, y);
      if (ink != kPictureFace) SetPixel(dc, at.x + x, at.y + y, ink);
    }
  }
  SelectObject(source, old);
  DeleteDC(source);
  if (!greyed) return;
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  // The second pass works on what is now on the screen: each pixel that differs from the
  // background counts as ink and turns grey, so the picture becomes a one-colour silhouette.
  for (int y = 0; y < state.bitmapSize.cy; ++y) {
    for (int x = 0; x < state.bitmapSize.cx; ++x) {
      if (GetPixel(dc, at.x + x, at.y + y) != face) SetPixel(dc, at.x + x, at.y + y, grey);
    }
  }
}

}  // namespace

// Measures the texts with the toolbar's own font on a temporary DC, so it also works outside
// painting. The result has one entry per button, which lets callers use the same index for both
// lists.
std::vector<RECT> layoutButtons(HWND toolbar, const ToolbarState& state) {
  RECT client;
  GetClientRect(toolbar, &client);
  HDC dc = GetDC(toolbar);
  HGDIOBJ old = SelectObject(dc, fontOf(state));
  std::vector<RECT> rects;
  int x = 0;
  // The two rows left free at the top make room for the divider line; a command bar's buttons
  // start at 0 although paintToolbar draws its line too.
  int top = state.commandBar || (styleOf(toolbar) & CCS_NODIVIDER) ? 0 : 2;
  for (const ToolbarButton& button : state.buttons) {
    if (button.state & TBSTATE_HIDDEN) {
      // The empty rectangle keeps the indices in step with state.buttons, and x does not move, so
      // the next button closes the gap.
      rects.push_back(RECT{});
      continue;
    }
    int width = 0;
    if (button.style & TBSTYLE_SEP) {
      // For a separator the image field holds a width in pixels, not a picture number; zero or
      // less means the default width.
      width = button.image > 0 ? button.image : kSeparatorWidth;
    } else if (button.text.empty()) {
      width = state.buttonSize.cx;
    } else {
      SIZE extent{};
      GetTextExtentPoint32W(dc, button.text.c_str(), static_cast<int>(button.text.size()), &extent);
      // A 30-pixel text with a 16-pixel picture gives 30 + 12 + 18 = 60. Without TBSTYLE_AUTOSIZE
      // the result is raised to the common button width if it is smaller.
      width = extent.cx + 2 * kTextPadding + (button.image >= 0 ? state.bitmapSize.cx + 2 : 0);
      if (!(button.style & TBSTYLE_AUTOSIZE)) width = std::max<int>(width, state.buttonSize.cx);
    }
    rects.push_back(RECT{x, top, x + width, client.bottom});
    x += width;
  }
  SelectObject(dc, old);
  ReleaseDC(toolbar, dc);
  return rects;
}

// Paints from back to front: bar background, divider, then each button's own background, picture
// and text. The order matters because drawImage reads the background back from the DC.
void paintToolbar(HWND toolbar, const ToolbarState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(toolbar, &ps);
  RECT client;
  GetClientRect(toolbar, &client);
  FillRect(dc, &client, GetSysColorBrush(state.commandBar ? COLOR_MENU : COLOR_BTNFACE));
  if (state.commandBar || !(styleOf(toolbar) & CCS_NODIVIDER)) {
    RECT line{0, 0, client.right, 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  std::vector<RECT> rects = layoutButtons(toolbar, state);
  SelectObject(dc, fontOf(state));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < rects.size(); ++i) {
    const ToolbarButton& button = state.buttons[i];
    RECT r = rects[i];
    if (button.state & TBSTATE_HIDDEN) continue;
    if (button.style & TBSTYLE_SEP) {
      // The separator's line is one pixel wide in the middle of its gap: for a gap from 24 to 30
      // it fills column 27.
      int middle = (r.left + r.right) / 2;
      RECT line{middle, r.top + 3, middle + 1, r.bottom - 3};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    bool greyed = !(button.state & TBSTATE_ENABLED) || (button.state & TBSTATE_INDETERMINATE);
    // A button looks pressed either while the pen is on it or while its state says so, and this
    // look takes precedence over the checked one.
    bool down = static_cast<int>(i) == state.pressed || (button.state & TBSTATE_PRESSED);
    if (down) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else if (button.state & TBSTATE_CHECKED) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_3DLIGHT));
      drawFrame(dc, r, GetSysColor(COLOR_BTNSHADOW));
    }
    RECT text = r;
    if (button.image >= 0) {
      // A picture alone is centred, so 16 pixels in a button from 0 to 24 start at 4; beside a
      // text it starts after the left padding.
      int left = button.text.empty() ? (r.left + r.right - state.bitmapSize.cx) / 2 : r.left + kTextPadding;
      drawImage(dc, state, button, POINT{left, (r.top + r.bottom - state.bitmapSize.cy) / 2}, greyed);
      // The text is centred in what the picture leaves: in the 60-pixel button above that is 22 to
      // 60, with 4 pixels to spare on each side of the text.
      text.left = left + state.bitmapSize.cx;
    }
    if (button.text.empty()) continue;
    int ink = greyed ? COLOR_GRAYTEXT : down ? COLOR_HIGHLIGHTTEXT : state.commandBar ? COLOR_MENUTEXT : COLOR_BTNTEXT;
    SetTextColor(dc, GetSysColor(ink));
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | ((button.style & TBSTYLE_NOPREFIX) ? DT_NOPREFIX : 0);
    DrawTextW(dc, button.text.c_str(), static_cast<int>(button.text.size()), &text, format);
  }
  EndPaint(toolbar, &ps);
}

}  // namespace hdk::user::controls
