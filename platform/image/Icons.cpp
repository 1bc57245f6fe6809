// Icons: loaded from a module's icon resources at a size, drawn through
// their masks, handed out as bitmaps.
#include <memory>

#include "IconImage.h"
#include "hdk/GdiAccess.h"
#include "hdk/IconDirectory.h"
#include "win32/errors.h"
#include "win32/images.h"

namespace hdk::image {
namespace {

constexpr DWORD kMaskedCopy = MAKEROP4(SRCCOPY, 0x00AA0029u);  // source where the mask is white

std::shared_ptr<const IconImage> iconOf(HICON icon) { return gdi::iconPixels(icon); }

HICON keep(IconImage image) { return gdi::keepIcon(std::move(image)); }

HICON loadIcon(HINSTANCE instance, LPCWSTR name, int width, int height, UINT flags) {
  HRSRC found = FindResourceW(instance, name, RT_GROUP_ICON);
  if (!found) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  std::span<const uint8_t> file(bytes, SizeofResource(instance, found));
  auto entries = parseIconDirectory(file);
  if (!entries) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  if (flags & LR_DEFAULTSIZE) {
    if (width == 0) width = GetSystemMetrics(SM_CXICON);
    if (height == 0) height = GetSystemMetrics(SM_CYICON);
  }
  const IconImageEntry* entry = (width || height) ? bestIconEntry(*entries, width, height) : &entries->front();
  IconImage image;
  if (!decodeIconImage(file.data() + entry->offset, entry->size, image).empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return keep(scaleIconImage(image, width ? width : image.width, height ? height : image.height));
}

HBITMAP colourBitmap(const IconImage& image) {
  return gdi::createBitmapFromPixels(image.width, image.height, image.pixels.data(), false);
}

// Monochrome: white where `whiteWhenOpaque` says the icon shows (or not).
HBITMAP maskBitmap(const IconImage& image, bool whiteWhenOpaque) {
  std::vector<uint32_t> pixels(image.opaque.size());
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (image.opaque[i] != 0) == whiteWhenOpaque ? 0xFFFFFF : 0;
  return gdi::createBitmapFromPixels(image.width, image.height, pixels.data(), true);
}

}  // namespace
}  // namespace hdk::image

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & LR_LOADFROMFILE) {
    SetLastError(ERROR_INVALID_PARAMETER);  // images come from resources only
    return nullptr;
  }
  if (type == IMAGE_BITMAP) {
    return LoadBitmapW(instance, name);
  }
  if (type == IMAGE_ICON) {
    return hdk::image::loadIcon(instance, name, width, height, flags);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

BOOL DestroyIcon(HICON icon) {
  if (!hdk::gdi::forgetIcon(icon)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  auto image = hdk::image::iconOf(icon);
  if (!image || !info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  info->fIcon = TRUE;
  info->xHotspot = static_cast<DWORD>(image->width / 2);
  info->yHotspot = static_cast<DWORD>(image->height / 2);
  info->hbmMask = hdk::image::maskBitmap(*image, false);
  info->hbmColor = hdk::image::colourBitmap(*image);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  auto found = hdk::image::iconOf(icon);
  if (!found || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : found->width;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : found->height;
  hdk::image::IconImage image = hdk::image::scaleIconImage(*found, width, height);
  HDC source = CreateCompatibleDC(hdc);
  HBITMAP picture = (flags & DI_IMAGE) ? hdk::image::colourBitmap(image) : hdk::image::maskBitmap(image, false);
  HGDIOBJ old = SelectObject(source, picture);
  BOOL done = FALSE;
  if ((flags & DI_NORMAL) == DI_NORMAL) {
    HBITMAP mask = hdk::image::maskBitmap(image, true);
    done = MaskBlt(hdc, x, y, width, height, source, 0, 0, mask, 0, 0, hdk::image::kMaskedCopy);
    DeleteObject(mask);
  } else if (flags & (DI_IMAGE | DI_MASK)) {
    done = BitBlt(hdc, x, y, width, height, source, 0, 0, SRCCOPY);
  }
  SelectObject(source, old);
  DeleteObject(picture);
  DeleteDC(source);
  return done;
}
