// Creating bitmaps and moving pixels in and out of them in DIB form.
#include <cstring>

#include "DeviceContext.h"
#include "Handles.h"
#include "SystemTable.h"
#include "hdk/Dib.h"
#include "hdk/GdiAccess.h"
#include "win32/errors.h"

using namespace hdk::gdi;

namespace {

// Caller-supplied DIB headers are trusted for their size, as on the handheld.
constexpr size_t kUnboundedHeader = SIZE_MAX / 2;

HBITMAP registerBitmap(std::shared_ptr<Bitmap> b) { return static_cast<HBITMAP>(registerObject(std::move(b))); }

// Copies `lines` scans, starting at scan `start` (scan 0 is the bottom row of a
// bottom-up DIB), into the bitmap. Returns the number of scans copied.
int copyScans(Bitmap& b, const hdk::dib::Layout& full, UINT start, UINT lines, const uint8_t* bits) {
  if (start >= static_cast<UINT>(full.height)) return 0;
  lines = std::min<UINT>(lines, full.height - start);
  hdk::dib::Layout part = full;
  part.height = static_cast<int>(lines);
  int width = std::min(b.width(), full.width);
  for (int y = 0; y < part.height; ++y) {
    int imageRow = full.bottomUp ? full.height - static_cast<int>(start) - part.height + y : static_cast<int>(start) + y;
    if (imageRow < 0 || imageRow >= b.height()) continue;
    uint32_t* row = b.row(imageRow);
    for (int x = 0; x < width; ++x) {
      uint32_t p = hdk::dib::readPixel(part, bits, x, y);
      row[x] = b.monochrome() ? monochromePixel(p) : p;
    }
  }
  return static_cast<int>(lines);
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto b = Bitmap::create(width, height, bitsPerPixel == 1);
  if (!b) return nullptr;
  if (bits) {
    auto* bytes = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      uint32_t* row = b->row(y);
      if (bitsPerPixel == 1) {
        // Device bitmap rows are padded to 16 bits; a set bit is white.
        const uint8_t* src = bytes + static_cast<size_t>(y) * (((width + 15) / 16) * 2);
        for (int x = 0; x < width; ++x) row[x] = ((src[x / 8] >> (7 - x % 8)) & 1) ? kWhitePixel : kBlackPixel;
      } else {
        std::memcpy(row, bytes + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
        for (int x = 0; x < width; ++x) row[x] &= 0xFFFFFF;
      }
    }
  }
  return registerBitmap(std::move(b));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = lookupDC(hdc);
  if (!dc) return nullptr;
  // A memory context holding a monochrome bitmap (every fresh one) gives
  // monochrome bitmaps, as on the handheld.
  bool mono = dc->isMemory() && dc->target().monochrome();
  return registerBitmap(Bitmap::create(width, height, mono));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (h.biHeight == 0 || h.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = Bitmap::createDib(h.biWidth, h.biHeight > 0 ? h.biHeight : -h.biHeight, h.biHeight > 0);
  if (!b) return nullptr;
  if (bits) *bits = b->dibBits;
  return registerBitmap(std::move(b));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = hdc ? lookupDC(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  bool mono = dc && dc->isMemory() && dc->target().monochrome();
  int height = header->biHeight > 0 ? header->biHeight : -header->biHeight;
  auto b = Bitmap::create(header->biWidth, height, mono);
  if (!b) return nullptr;
  if (init & CBM_INIT) {
    hdk::dib::Layout layout;
    if (!info || !bits || !hdk::dib::parseHeader(reinterpret_cast<const uint8_t*>(info), kUnboundedHeader, layout).empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    copyScans(*b, layout, 0, static_cast<UINT>(layout.height), static_cast<const uint8_t*>(bits));
  }
  return registerBitmap(std::move(b));
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto b = lookupAs<Bitmap>(bitmap, ObjectType::Bitmap);
  if (!b) return 0;
  hdk::dib::Layout layout;
  if (!bits || !info || usage != DIB_RGB_COLORS ||
      !hdk::dib::parseHeader(reinterpret_cast<const uint8_t*>(info), kUnboundedHeader, layout).empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return copyScans(*b, layout, startScan, scanLines, static_cast<const uint8_t*>(bits));
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage) {
  auto b = lookupAs<Bitmap>(bitmap, ObjectType::Bitmap);
  if (!b) return 0;
  if (!info || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    h.biWidth = b->width();
    h.biHeight = b->height();
    h.biPlanes = 1;
    h.biBitCount = b->monochrome() ? 1 : static_cast<WORD>(kScreenBitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(b->width()) * h.biBitCount + 31) / 32) * 4 * b->height());
    return b->height();
  }
  if ((h.biBitCount != 32 && h.biBitCount != 24) || h.biCompression != BI_RGB || h.biHeight == 0 ||
      h.biHeight == INT32_MIN) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  bool bottomUp = h.biHeight > 0;
  size_t bytesPerPixel = h.biBitCount / 8;
  size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  if (startScan >= static_cast<UINT>(height)) return 0;
  scanLines = std::min<UINT>(scanLines, height - startScan);
  auto* out = static_cast<uint8_t*>(bits);
  for (UINT i = 0; i < scanLines; ++i) {
    int scan = static_cast<int>(startScan + i);
    int imageRow = bottomUp ? height - 1 - scan : scan;
    uint8_t* dst = out + i * stride;
    std::memset(dst, 0, stride);
    if (imageRow >= b->height()) continue;
    for (int x = 0; x < std::min<int>(h.biWidth, b->width()); ++x) {
      uint32_t p = b->pixel(x, imageRow);
      dst[x * bytesPerPixel] = p & 0xFF;
      dst[x * bytesPerPixel + 1] = (p >> 8) & 0xFF;
      dst[x * bytesPerPixel + 2] = (p >> 16) & 0xFF;
    }
  }
  return static_cast<int>(scanLines);
}

namespace hdk::gdi {

HBITMAP createBitmapFromDib(const uint8_t* data, size_t size, std::string* error) {
  hdk::dib::Layout layout;
  std::string why = hdk::dib::parseHeader(data, size, layout);
  if (why.empty() && size - layout.headerBytes < layout.imageBytes()) why = "pixels truncated";
  if (!why.empty()) {
    if (error) *error = why;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = Bitmap::create(layout.width, layout.height, layout.monochrome());
  if (!b) {
    if (error) *error = "size refused";
    return nullptr;
  }
  copyScans(*b, layout, 0, static_cast<UINT>(layout.height), data + layout.headerBytes);
  return registerBitmap(std::move(b));
}

HBITMAP createBitmapFromPixels(int width, int height, const uint32_t* pixels, bool monochrome) {
  auto b = Bitmap::create(width, height, monochrome);
  if (!b) return nullptr;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = b->row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
      row[x] = monochrome ? monochromePixel(p) : p;
    }
  }
  return registerBitmap(std::move(b));
}

namespace {
void copyPixels(const Bitmap& b, PixelCopy& out) {
  out.width = b.width();
  out.height = b.height();
  out.monochrome = b.monochrome();
  out.pixels.resize(static_cast<size_t>(b.width()) * b.height());
  for (int y = 0; y < b.height(); ++y) {
    std::memcpy(&out.pixels[static_cast<size_t>(y) * b.width()], b.row(y), static_cast<size_t>(b.width()) * 4);
  }
}
}  // namespace

bool readBitmapPixels(HBITMAP bitmap, PixelCopy& out) {
  auto b = lookupAs<Bitmap>(bitmap, ObjectType::Bitmap);
  if (!b) return false;
  copyPixels(*b, out);
  return true;
}

bool readTargetPixels(HDC hdc, PixelCopy& out) {
  auto dc = lookupDC(hdc);
  if (!dc) return false;
  copyPixels(dc->target(), out);
  return true;
}

HDC createSurfaceDC(uint32_t* firstRow, int width, int height, std::ptrdiff_t strideInPixels, std::string label) {
  if (!firstRow || !Bitmap::sizeAcceptable(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return registerDC(DeviceContext::createOnSurface(Bitmap::over(firstRow, width, height, strideInPixels, std::move(label))));
}

bool setDeviceOrigin(HDC hdc, POINT origin) {
  auto dc = lookupDC(hdc);
  if (!dc) return false;
  dc->origin = origin;
  return true;
}

bool setSystemClip(HDC hdc, const RECT* rects, size_t count, bool none) {
  auto dc = lookupDC(hdc);
  if (!dc) return false;
  if (none) {
    dc->setSystemClip(std::nullopt);
    return true;
  }
  Region r;
  for (size_t i = 0; i < count; ++i) r.unite(Region(rects[i]));
  dc->setSystemClip(r);
  return true;
}

bool setTextArea(HDC hdc, const RECT& area, uintptr_t owner) {
  auto dc = lookupDC(hdc);
  if (!dc) return false;
  dc->textArea = area;
  dc->textOwner = owner;
  return true;
}

bool allowTextOverrun(HDC hdc, bool across, bool down) {
  auto dc = lookupDC(hdc);
  if (!dc) return false;
  dc->textOverrunAcross = across;
  dc->textOverrunDown = down;
  return true;
}

}  // namespace hdk::gdi
