// Pixel work on a device context's target, always inside its effective clip:
// fills, single pixels, anti-aliased coverage and raster-operation blits with
// the monochrome/colour conversion rules of the handheld.
#pragma once

#include <cstdint>

#include "DeviceContext.h"

namespace hdk::gdi {

// The ternary raster operation with index `rop` (bits 16-23 of a raster code)
// applied bit by bit to pattern, source and destination.
uint32_t applyRop3(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t destination);
bool ropUsesSource(uint8_t rop);
bool ropUsesPattern(uint8_t rop);

// A colour as it lands on the target (monochrome targets take black or white).
uint32_t targetPixel(const DeviceContext& dc, COLORREF colour);

void fillDeviceRect(DeviceContext& dc, const RECT& deviceRect, uint32_t pixel);
void plotDevice(DeviceContext& dc, int x, int y, uint32_t pixel);
// Mixes `pixel` into the target by coverage 0..255 (text edges).
void blendDevice(DeviceContext& dc, int x, int y, uint32_t pixel, unsigned coverage);

struct BlitRequest {
  RECT destination;  // target pixels
  DeviceContext* source = nullptr;
  RECT sourceRect{};  // source target pixels; its size differs from destination's when stretching
  uint8_t foreground = 0;  // raster index where the mask is white, or everywhere without a mask
  uint8_t background = 0;  // where the mask is black
  const Bitmap* mask = nullptr;
  POINT maskOrigin{0, 0};
};
void blit(DeviceContext& destination, const BlitRequest& request);

}  // namespace hdk::gdi
