// Fills, lines and shapes with the selected pen and brush.
#include <algorithm>
#include <cstdlib>

#include "DeviceContext.h"
#include "Handles.h"
#include "Raster.h"
#include "Record.h"
#include "SystemTable.h"
#include "win32/errors.h"

using namespace hdk::gdi;
using Kind = hdk::DrawOperation::Kind;

namespace {

// FillRect also takes a system colour index plus one in place of a brush.
constexpr uintptr_t kLastColourBrush = kSysColorCount;

bool brushColour(HBRUSH brush, COLORREF& colour) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= kLastColourBrush) {
    colour = sysColor(static_cast<int>(value - 1));
    return true;
  }
  auto b = lookupAs<Brush>(brush, ObjectType::Brush);
  if (!b) return false;
  if (b->style == BS_NULL) return false;
  colour = b->colour;
  return true;
}

void penDot(DeviceContext& dc, int x, int y, int width, uint32_t pixel) {
  if (width <= 1) {
    plotDevice(dc, x, y, pixel);
    return;
  }
  int half = width / 2;
  fillDeviceRect(dc, RECT{x - half, y - half, x - half + width, y - half + width}, pixel);
}

// The line from one point to another, without its last point, in the pen's
// colour, width and dash.
void drawLine(DeviceContext& dc, POINT a, POINT b) {
  const Pen& pen = dc.pen();
  if (pen.style == PS_NULL) return;
  uint32_t pixel = targetPixel(dc, pen.colour);
  int dx = std::abs(b.x - a.x);
  int dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1;
  int sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x;
  int y = a.y;
  for (int step = 0; x != b.x || y != b.y; ++step) {
    bool on = pen.style != PS_DASH || step % 24 < 18;
    if (on) penDot(dc, x, y, pen.width, pixel);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  record(dc, Kind::Line, RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1},
         pen.colour);
}

// Whether the centre of pixel (x, y) lies in the rectangle [l, r) x [t, b)
// with elliptic corners of the given size.
bool insideRounded(int x, int y, const RECT& r, int cornerWidth, int cornerHeight) {
  double px = x + 0.5;
  double py = y + 0.5;
  if (px < r.left || px > r.right || py < r.top || py > r.bottom) return false;
  double rx = std::min(cornerWidth, static_cast<int>(r.right - r.left)) / 2.0;
  double ry = std::min(cornerHeight, static_cast<int>(r.bottom - r.top)) / 2.0;
  if (rx <= 0 || ry <= 0) return true;
  double cx = px < r.left + rx ? r.left + rx : (px > r.right - rx ? r.right - rx : px);
  double cy = py < r.top + ry ? r.top + ry : (py > r.bottom - ry ? r.bottom - ry : py);
  double nx = (px - cx) / rx;
  double ny = (py - cy) / ry;
  return nx * nx + ny * ny <= 1.0;
}

// Rounded rectangles and ellipses: the outline is every inside pixel with an
// outside neighbour, drawn with the pen; the rest is filled with the brush.
void drawRounded(DeviceContext& dc, const RECT& r, int cornerWidth, int cornerHeight) {
  const Pen& pen = dc.pen();
  const Brush& brush = dc.brush();
  bool outline = pen.style != PS_NULL;
  bool fill = brush.style != BS_NULL;
  uint32_t penPixel = targetPixel(dc, pen.colour);
  uint32_t brushPixel = targetPixel(dc, brush.colour);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (!insideRounded(x, y, r, cornerWidth, cornerHeight)) continue;
      bool edge = !insideRounded(x - 1, y, r, cornerWidth, cornerHeight) ||
                  !insideRounded(x + 1, y, r, cornerWidth, cornerHeight) ||
                  !insideRounded(x, y - 1, r, cornerWidth, cornerHeight) ||
                  !insideRounded(x, y + 1, r, cornerWidth, cornerHeight);
      if (edge && outline) {
        plotDevice(dc, x, y, penPixel);
      } else if (fill) {
        plotDevice(dc, x, y, brushPixel);
      }
    }
  }
  record(dc, Kind::Shape, r, fill ? brush.colour : pen.colour);
}

RECT ordered(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = lookupDC(hdc);
  if (!dc) return 0;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  COLORREF colour = 0;
  if (!brushColour(brush, colour)) return reinterpret_cast<uintptr_t>(brush) ? 1 : 0;
  RECT r = dc->toDevice(*rect);
  fillDeviceRect(*dc, r, targetPixel(*dc, colour));
  record(*dc, Kind::Fill, r, colour);
  return 1;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  drawLine(*dc, dc->toDevice(dc->position.x, dc->position.y), dc->toDevice(x, y));
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 1; i < count; ++i) {
    drawLine(*dc, dc->toDevice(points[i - 1].x, points[i - 1].y), dc->toDevice(points[i].x, points[i].y));
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  RECT r = ordered(dc->toDevice(RECT{left, top, right, bottom}));
  const Pen& pen = dc->pen();
  const Brush& brush = dc->brush();
  if (pen.style == PS_NULL) {
    // Without a pen the filled area is one pixel smaller, as on the handheld.
    if (brush.style != BS_NULL) fillDeviceRect(*dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, targetPixel(*dc, brush.colour));
  } else {
    if (brush.style != BS_NULL) {
      fillDeviceRect(*dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, targetPixel(*dc, brush.colour));
    }
    uint32_t p = targetPixel(*dc, pen.colour);
    fillDeviceRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, p);
    fillDeviceRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p);
    fillDeviceRect(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, p);
    fillDeviceRect(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, p);
  }
  record(*dc, Kind::Shape, r, brush.style != BS_NULL ? brush.colour : pen.colour);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  drawRounded(*dc, ordered(dc->toDevice(RECT{left, top, right, bottom})), cornerWidth, cornerHeight);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  RECT r = ordered(dc->toDevice(RECT{left, top, right, bottom}));
  drawRounded(*dc, r, r.right - r.left, r.bottom - r.top);
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = lookupDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->toDevice(x, y);
  if (!dc->clip().contains(p.x, p.y)) return CLR_INVALID;
  return colourFromPixel(dc->target().pixel(p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  auto dc = lookupDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->toDevice(x, y);
  if (!dc->clip().contains(p.x, p.y)) return CLR_INVALID;
  uint32_t pixel = targetPixel(*dc, colour);
  dc->target().row(p.y)[p.x] = pixel;
  return colourFromPixel(pixel);
}
