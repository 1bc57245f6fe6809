// A bitmap's pixels: 32-bit 0x00RRGGBB words (the device's depth), or a
// monochrome bitmap whose pixels are only black (0) and white (0xFFFFFF).
// The pixels are the bitmap's own, or memory owned by someone else (a window
// surface file); rows may run bottom-up (a negative stride), as DIB sections do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GdiObject.h"

namespace hdk::gdi {

// Larger bitmaps are refused: no picture of the handheld comes near this, and
// a corrupt or hostile image header must not make us allocate gigabytes.
constexpr int kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = 16 * 1024 * 1024;

constexpr uint32_t kBlackPixel = 0x000000;
constexpr uint32_t kWhitePixel = 0xFFFFFF;

inline uint32_t pixelFromColour(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF colourFromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
// A colour drawn on a monochrome bitmap becomes whichever of black and white is nearer.
inline uint32_t monochromePixel(uint32_t p) {
  unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum >= 384 ? kWhitePixel : kBlackPixel;
}

class Bitmap : public GdiObject {
 public:
  // Null (last error ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER) for a
  // size that is not positive or is absurd.
  static std::shared_ptr<Bitmap> create(int width, int height, bool monochrome);
  static std::shared_ptr<Bitmap> over(uint32_t* firstRow, int width, int height, std::ptrdiff_t strideInPixels,
                                      std::string label);
  // A 32-bit DIB section: the caller sees the pixels in DIB row order.
  static std::shared_ptr<Bitmap> createDib(int width, int height, bool bottomUp);
  static bool sizeAcceptable(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool monochrome() const { return monochrome_; }
  uint32_t* row(int y) { return firstRow_ + y * stride_; }
  const uint32_t* row(int y) const { return firstRow_ + y * stride_; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  const std::string& label() const { return label_; }

  // For DIB sections: the caller's view of the bits and the bytes per row.
  void* dibBits = nullptr;
  int dibBitsPerPixel = 0;

 private:
  Bitmap(int width, int height, bool monochrome);
  int width_;
  int height_;
  bool monochrome_;
  std::vector<uint32_t> own_;
  uint32_t* firstRow_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  std::string label_;
};

}  // namespace hdk::gdi
