#include "Bitmap.h"

#include "win32/errors.h"

namespace hdk::gdi {

Bitmap::Bitmap(int width, int height, bool monochrome)
    : GdiObject(ObjectType::Bitmap), width_(width), height_(height), monochrome_(monochrome) {}

bool Bitmap::sizeAcceptable(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         static_cast<int64_t>(width) * height <= kMaxBitmapPixels;
}

std::shared_ptr<Bitmap> Bitmap::create(int width, int height, bool monochrome) {
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!sizeAcceptable(width, height)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::shared_ptr<Bitmap> b(new Bitmap(width, height, monochrome));
  // New bitmaps are black, as on the handheld.
  b->own_.assign(static_cast<size_t>(width) * height, kBlackPixel);
  b->firstRow_ = b->own_.data();
  b->stride_ = width;
  return b;
}

std::shared_ptr<Bitmap> Bitmap::createDib(int width, int height, bool bottomUp) {
  auto b = create(width, height, false);
  if (!b) return nullptr;
  b->dibBits = b->own_.data();
  b->dibBitsPerPixel = 32;
  if (bottomUp) {
    b->firstRow_ = b->own_.data() + static_cast<std::ptrdiff_t>(height - 1) * width;
    b->stride_ = -width;
  }
  return b;
}

std::shared_ptr<Bitmap> Bitmap::over(uint32_t* firstRow, int width, int height, std::ptrdiff_t strideInPixels,
                                     std::string label) {
  std::shared_ptr<Bitmap> b(new Bitmap(width, height, false));
  b->firstRow_ = firstRow;
  b->stride_ = strideInPixels;
  b->label_ = std::move(label);
  return b;
}

}  // namespace hdk::gdi
