// What the other platform pieces (windows, resources, images, the screen and
// the test kit) need of the drawing layer beyond the Win32 calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32/gdi.h"

namespace hdk::gdi {

// A bitmap from a packed DIB (header, colour table, pixels) as bitmap
// resources and BMP files hold it: a black-and-white 1-bit DIB becomes a
// monochrome bitmap (a mask), every other one a bitmap of the device's depth.
// Null with `error` set when the bytes are not a sound DIB.
HBITMAP createBitmapFromDib(const uint8_t* data, size_t size, std::string* error);

// A bitmap holding the given 0x00RRGGBB pixels (top row first). Null when the
// size is refused.
HBITMAP createBitmapFromPixels(int width, int height, const uint32_t* pixels, bool monochrome);

struct PixelCopy {
  int width = 0;
  int height = 0;
  bool monochrome = false;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};
bool readBitmapPixels(HBITMAP bitmap, PixelCopy& out);
// The pixels of whatever a device context draws into.
bool readTargetPixels(HDC hdc, PixelCopy& out);

// A device context drawing into pixels owned by the caller (a window surface),
// which must outlive it. Release with DeleteDC.
HDC createSurfaceDC(uint32_t* firstRow, int width, int height, std::ptrdiff_t strideInPixels, std::string label);
// Where logical (0, 0) lies on the target: a child window's client origin.
bool setDeviceOrigin(HDC hdc, POINT origin);
// The area the system lets the context draw in (visible or invalid area), in
// target pixels; no rectangles and `none` true removes the limit.
bool setSystemClip(HDC hdc, const RECT* rects, size_t count, bool none = false);

// The area a window's text is laid out to stay within (its client area as far
// as its parents show it, in target pixels) and the window it belongs to. Text
// whose ink runs out of that area, or out of the rectangle DrawTextW or
// ExtTextOutW was told to clip to, is shown cut: the observer hears of it.
bool setTextArea(HDC hdc, const RECT& area, uintptr_t owner);
// Text that runs past the area on purpose: a field scrolled sideways
// (`across`), the rows of a list or a field below its bottom (`down`).
bool allowTextOverrun(HDC hdc, bool across, bool down);
// `ink` is where the glyphs' visible pixels lie, `room` where they may.
using TextCutObserver = void (*)(uintptr_t owner, std::u16string_view text, const RECT& ink, const RECT& room);
void setTextCutObserver(TextCutObserver observer);

}  // namespace hdk::gdi
