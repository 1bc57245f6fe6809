// Text: metrics, extents, ExtTextOut and DrawText.
#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>

#include "DeviceContext.h"
#include "Handles.h"
#include "Raster.h"
#include "Record.h"
#include "TextLayout.h"
#include "hdk/DrawLog.h"
#include "hdk/GdiAccess.h"
#include "win32/errors.h"

using namespace hdk::gdi;

namespace {

std::atomic<hdk::gdi::TextCutObserver> gTextCutObserver{nullptr};

// A pixel a person sees as part of a glyph; the faint edge of a smoothed
// glyph may be lost without the letter reading as cut.
constexpr unsigned kVisibleInk = 128;

// Tells the observer when the run's ink leaves the room the window's layout
// gave it: its area, and the rectangle it was clipped to.
void checkFit(DeviceContext& dc, std::u16string_view text, const RECT& ink, std::optional<RECT> limit) {
  auto observer = gTextCutObserver.load();
  if (!observer || !dc.textArea || isEmptyRect(ink)) return;
  // Each axis by itself: a run scrolled wholly out of sight sideways is no
  // cut downwards.
  RECT room = *dc.textArea;
  if (limit) {
    room = RECT{std::max(room.left, limit->left), std::max(room.top, limit->top), std::min(room.right, limit->right),
                std::min(room.bottom, limit->bottom)};
  }
  const bool across = ink.left < room.left || ink.right > room.right;
  const bool down = ink.top < room.top || ink.bottom > room.bottom;
  if ((across && !dc.textOverrunAcross) || (down && !dc.textOverrunDown)) observer(dc.textOwner, text, ink, room);
}

std::u16string_view textOf(LPCWSTR text, int count) {
  if (!text) return {};
  if (count < 0) return std::u16string_view(text);
  return std::u16string_view(text, static_cast<size_t>(count));
}

int runWidth(FontFace& face, std::u16string_view text, const int* dx) {
  if (!dx) return face.textWidth(text);
  int w = 0;
  for (size_t i = 0; i < text.size(); ++i) w += dx[i];
  return w;
}

// Draws one run with its cell's top-left at device (x, top), clipped to the
// context's clip and, when given, to `limit` (device pixels).
void drawRun(DeviceContext& dc, FontFace& face, int x, int top, std::u16string_view text, const int* dx,
             std::optional<RECT> limit, int underlineIndex) {
  const TEXTMETRICW m = face.metrics();
  const LOGFONTW& lf = dc.font().logFont;
  int width = runWidth(face, text, dx);
  RECT box{x, top, x + width, top + m.tmHeight};
  RECT visible = limit ? intersectRects(*limit, box) : box;
  auto inside = [&](int px, int py) {
    return !limit || (px >= limit->left && px < limit->right && py >= limit->top && py < limit->bottom);
  };
  if (dc.backgroundMode == OPAQUE) fillDeviceRect(dc, visible, targetPixel(dc, dc.backgroundColour));
  uint32_t ink = targetPixel(dc, dc.textColour);
  int baseline = top + m.tmAscent;
  int pen = x;
  RECT inkBounds{0, 0, 0, 0};
  auto addInk = [&](int px, int py) {
    if (isEmptyRect(inkBounds)) {
      inkBounds = RECT{px, py, px + 1, py + 1};
      return;
    }
    inkBounds.left = std::min<LONG>(inkBounds.left, px);
    inkBounds.top = std::min<LONG>(inkBounds.top, py);
    inkBounds.right = std::max<LONG>(inkBounds.right, px + 1);
    inkBounds.bottom = std::max<LONG>(inkBounds.bottom, py + 1);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphImage& g = face.glyph(text[i]);
    for (int gy = 0; gy < g.height; ++gy) {
      int py = baseline - g.top + gy;
      for (int gx = 0; gx < g.width; ++gx) {
        int px = pen + g.left + gx;
        unsigned c = g.coverage[static_cast<size_t>(gy) * g.width + gx];
        if (c >= kVisibleInk) addInk(px, py);
        if (c && inside(px, py)) blendDevice(dc, px, py, ink, c);
      }
    }
    int advance = dx ? dx[i] : face.advance(text[i]);
    if (static_cast<int>(i) == underlineIndex) {
      for (int px = pen; px < pen + advance; ++px) {
        if (inside(px, baseline + 1)) plotDevice(dc, px, baseline + 1, ink);
      }
    }
    pen += advance;
  }
  auto strokeAcross = [&](int y) {
    for (int px = x; px < x + width; ++px) {
      if (inside(px, y)) plotDevice(dc, px, y, ink);
    }
  };
  if (lf.lfUnderline) strokeAcross(baseline + 1);
  if (lf.lfStrikeOut) strokeAcross(baseline - m.tmAscent / 3);
  checkFit(dc, text, inkBounds, limit);

  if (hdk::DrawLog::enabled() && !text.empty()) {
    hdk::DrawOperation op;
    op.kind = hdk::DrawOperation::Kind::Text;
    op.surface = dc.target().label();
    op.target = reinterpret_cast<uintptr_t>(dc.targetPtr().get());
    op.bounds = box;
    op.text = std::u16string(text);
    op.face = std::u16string(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    op.fontHeight = lf.lfHeight;
    op.fontWeight = lf.lfWeight;
    op.italic = lf.lfItalic != 0;
    op.colour = dc.textColour;
    op.backgroundColour = dc.backgroundColour;
    op.opaque = dc.backgroundMode == OPAQUE;
    hdk::DrawLog::record(std::move(op));
  }
}

}  // namespace

void hdk::gdi::setTextCutObserver(TextCutObserver observer) { gTextCutObserver = observer; }

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  if (!metrics) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *metrics = realizeFont(dc->font().logFont)->metrics();
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* partialExtents,
                           SIZE* size) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  if (!size || count < 0 || (count > 0 && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto face = realizeFont(dc->font().logFont);
  int w = 0;
  int fitting = 0;
  for (int i = 0; i < count; ++i) {
    w += face->advance(text[i]);
    if (partialExtents) partialExtents[i] = w;
    if (w <= maxExtent) fitting = i + 1;
  }
  if (fit) *fit = fitting;
  size->cx = w;
  size->cy = face->metrics().tmHeight;
  return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* dx) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  if (options & ~static_cast<UINT>(ETO_OPAQUE | ETO_CLIPPED | ETO_BASELINE)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if ((count > 0 && !text) || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto face = realizeFont(dc->font().logFont);
  const TEXTMETRICW m = face->metrics();
  std::u16string_view run = textOf(text, static_cast<int>(count));
  int width = runWidth(*face, run, dx);
  POINT p = dc->toDevice(x, y);
  UINT horizontal = dc->textAlign & TA_CENTER;
  if (horizontal == TA_CENTER) {
    p.x -= width / 2;
  } else if (horizontal == TA_RIGHT) {
    p.x -= width;
  }
  UINT vertical = dc->textAlign & TA_BASELINE;
  if (vertical == TA_BASELINE || (options & ETO_BASELINE)) {
    p.y -= m.tmAscent;
  } else if (vertical == TA_BOTTOM) {
    p.y -= m.tmHeight;
  }
  std::optional<RECT> limit;
  if (rect) {
    RECT r = dc->toDevice(*rect);
    if (options & ETO_OPAQUE) {
      // Also how the class library fills a rectangle with a plain colour.
      fillDeviceRect(*dc, r, targetPixel(*dc, dc->backgroundColour));
      record(*dc, hdk::DrawOperation::Kind::Fill, r, dc->backgroundColour);
    }
    if (options & ETO_CLIPPED) limit = r;
  }
  if (!run.empty()) drawRun(*dc, *face, p.x, p.y, run, dx, limit, -1);
  return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  constexpr UINT kSupported = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE | DT_NOCLIP |
                              DT_EXTERNALLEADING | DT_CALCRECT | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EXPANDTABS;
  auto dc = lookupDC(hdc);
  if (!dc) return 0;
  if (format & ~kSupported) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  if (!rect || (count != 0 && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto face = realizeFont(dc->font().logFont);
  const TEXTMETRICW m = face->metrics();
  int lineHeight = m.tmHeight + ((format & DT_EXTERNALLEADING) ? m.tmExternalLeading : 0);
  int boxWidth = rect->right - rect->left;
  std::u16string expanded;
  std::u16string_view source = textOf(text, count);
  if ((format & DT_EXPANDTABS) && source.find(u'\t') != std::u16string_view::npos) {
    // Tab stops every eight characters of the line, as blanks.
    size_t column = 0;
    for (char16_t c : source) {
      if (c == u'\t') {
        do expanded += u' ';
        while (++column % 8 != 0);
      } else {
        expanded += c;
        column = c == u'\n' ? 0 : column + 1;
      }
    }
    source = expanded;
  }
  std::vector<TextLine> lines = layoutText(source, format, boxWidth, *face);
  int total = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  // Vertical placement applies to the whole block of lines, multi-line text included.
  int top = rect->top;
  if (format & DT_VCENTER) {
    top = rect->top + (rect->bottom - rect->top - total) / 2;
  } else if (format & DT_BOTTOM) {
    top = rect->bottom - total;
  }
  std::optional<RECT> limit;
  if (!(format & DT_NOCLIP)) limit = dc->toDevice(*rect);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    int left = rect->left;
    if (format & DT_CENTER) {
      left = rect->left + (boxWidth - line.width) / 2;
    } else if (format & DT_RIGHT) {
      left = rect->right - line.width;
    }
    POINT p = dc->toDevice(left, top + static_cast<int>(i) * lineHeight);
    drawRun(*dc, *face, p.x, p.y, line.text, nullptr, limit, line.underline);
  }
  return top - rect->top + total;
}
