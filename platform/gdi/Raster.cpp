#include "Raster.h"

#include <span>
#include <vector>

namespace hdk::gdi {

uint32_t applyRop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case 0xCC: return s;
    case 0xAA: return d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  // Bit i of the index is the result for pattern bit (i & 4), source bit (i & 2)
  // and destination bit (i & 1): the sum of the minterms whose bit is set.
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    result |= term;
  }
  return result & 0xFFFFFF;
}

bool ropUsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool ropUsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }

uint32_t targetPixel(const DeviceContext& dc, COLORREF colour) {
  uint32_t p = pixelFromColour(colour);
  return dc.targetPtr()->monochrome() ? monochromePixel(p) : p;
}

void fillDeviceRect(DeviceContext& dc, const RECT& deviceRect, uint32_t pixel) {
  Bitmap& t = dc.target();
  for (const RECT& c : dc.clip().rects()) {
    RECT r = intersectRects(c, deviceRect);
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = t.row(y);
      for (int x = r.left; x < r.right; ++x) row[x] = pixel;
    }
  }
}

void plotDevice(DeviceContext& dc, int x, int y, uint32_t pixel) {
  if (dc.clip().contains(x, y)) dc.target().row(y)[x] = pixel;
}

void blendDevice(DeviceContext& dc, int x, int y, uint32_t pixel, unsigned coverage) {
  if (coverage == 0 || !dc.clip().contains(x, y)) return;
  Bitmap& t = dc.target();
  uint32_t& d = t.row(y)[x];
  if (t.monochrome() || coverage >= 255) {
    if (!t.monochrome() || coverage >= 128) d = pixel;
    return;
  }
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned a = (pixel >> shift) & 0xFF;
    unsigned b = (d >> shift) & 0xFF;
    unsigned v = (a * coverage + b * (255 - coverage) + 127) / 255;
    out |= v << shift;
  }
  d = out;
}

namespace {

// The source pixel as the destination sees it. Monochrome to colour: black
// becomes the destination's text colour and white its background colour.
// Colour to monochrome: the source's background colour becomes white, every
// other colour black.
uint32_t convertSource(uint32_t s, bool sourceMono, const DeviceContext& source, const DeviceContext& destination,
                       bool destinationMono) {
  if (sourceMono == destinationMono) return s;
  if (sourceMono) {
    return pixelFromColour(s == kBlackPixel ? destination.textColour : destination.backgroundColour);
  }
  return s == pixelFromColour(source.backgroundColour) ? kWhitePixel : kBlackPixel;
}

}  // namespace

// A desktop's screen: the largest copy whose buffer a thread keeps.
constexpr size_t kKeptSnapshotPixels = 640 * 480;

void blit(DeviceContext& destination, const BlitRequest& q) {
  Bitmap& t = destination.target();
  const bool destinationMono = t.monochrome();
  const int dw = q.destination.right - q.destination.left;
  const int dh = q.destination.bottom - q.destination.top;
  if (dw <= 0 || dh <= 0) return;
  const bool needSource = ropUsesSource(q.foreground) || (q.mask && ropUsesSource(q.background));
  const bool needPattern = ropUsesPattern(q.foreground) || (q.mask && ropUsesPattern(q.background));

  uint32_t pattern = 0;
  if (needPattern) {
    const Brush& b = destination.brush();
    pattern = b.style == BS_NULL ? 0 : targetPixel(destination, b.colour);
  }

  // A copy of the source area keeps overlapping blits within one bitmap correct.
  // The copy's buffer stays with the thread from blit to blit: a fresh
  // full-screen buffer each time cost most of a full-screen copy in the
  // kernel's handing out of zeroed pages. Every pixel of it is written below.
  const Bitmap* sourceBitmap = nullptr;
  thread_local std::vector<uint32_t> buffer;
  std::span<uint32_t> snapshot;
  int sw = 0;
  int sh = 0;
  if (needSource && q.source) {
    sourceBitmap = q.source->targetPtr().get();
    sw = q.sourceRect.right - q.sourceRect.left;
    sh = q.sourceRect.bottom - q.sourceRect.top;
    if (sw <= 0 || sh <= 0) return;
    const size_t pixels = static_cast<size_t>(sw) * sh;
    // A buffer grown for a picture far beyond the screen is not kept.
    if (buffer.capacity() > kKeptSnapshotPixels && pixels <= kKeptSnapshotPixels) buffer = {};
    if (buffer.size() < pixels) buffer.resize(pixels);
    snapshot = std::span<uint32_t>(buffer.data(), pixels);
    for (int y = 0; y < sh; ++y) {
      int sy = q.sourceRect.top + y;
      for (int x = 0; x < sw; ++x) {
        int sx = q.sourceRect.left + x;
        bool inside = sx >= 0 && sy >= 0 && sx < sourceBitmap->width() && sy < sourceBitmap->height();
        // Pixels outside the source bitmap are not drawn: mark them with a bit no pixel has.
        snapshot[static_cast<size_t>(y) * sw + x] = inside ? sourceBitmap->pixel(sx, sy) : 0xFF000000u;
      }
    }
  }

  for (const RECT& c : destination.clip().rects()) {
    RECT r = intersectRects(c, q.destination);
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = t.row(y);
      for (int x = r.left; x < r.right; ++x) {
        uint8_t rop = q.foreground;
        if (q.mask) {
          int mx = q.maskOrigin.x + (x - q.destination.left);
          int my = q.maskOrigin.y + (y - q.destination.top);
          bool white = mx < 0 || my < 0 || mx >= q.mask->width() || my >= q.mask->height() ||
                       q.mask->pixel(mx, my) != kBlackPixel;
          if (!white) rop = q.background;
        }
        uint32_t s = 0;
        if (!snapshot.empty()) {
          int ix = static_cast<int>(static_cast<int64_t>(x - q.destination.left) * sw / dw);
          int iy = static_cast<int>(static_cast<int64_t>(y - q.destination.top) * sh / dh);
          s = snapshot[static_cast<size_t>(iy) * sw + ix];
          if (s & 0xFF000000u) continue;
          s = convertSource(s, sourceBitmap->monochrome(), *q.source, destination, destinationMono);
        }
        row[x] = applyRop3(rop, pattern, s, row[x]);
      }
    }
  }
}

}  // namespace hdk::gdi
