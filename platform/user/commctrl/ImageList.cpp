// Image lists: equal-sized images cut from bitmaps, each with a mask of the
// pixels that stay transparent, drawn into any device context.
#include <algorithm>
#include <vector>

#include "hdk/IconStore.h"
#include "win32/commctrl.h"
#include "win32/errors.h"

// Each image holds width times height entries in both vectors, row by row, so pixel (x, y) is at y
// * width + x. Drawing relies on the two having the same length.
struct IMAGELIST {
  int width = 0;
  int height = 0;
  bool masked = false;
  COLORREF background = CLR_NONE;
  struct Image {
    std::vector<COLORREF> pixels;
    std::vector<bool> transparent;
  };
  std::vector<Image> images;
};

namespace {

bool sizeOf(HBITMAP bitmap, int& width, int& height) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return false;
  width = info.bmWidth;
  height = info.bmHeight;
  return true;
}

// Reads a bitmap's pixels through a memory context.
std::vector<COLORREF> pixelsOf(HBITMAP bitmap, int width, int height) {
  std::vector<COLORREF> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = GetPixel(dc, x, y);
  }
  // The earlier object goes back in before the context is deleted, so the caller's bitmap is no
  // longer selected anywhere and can be used again.
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

// Adds the images of a strip; `isTransparent` tells the mask of pixel i.
template <class MaskRule>
int addStrip(HIMAGELIST list, HBITMAP image, MaskRule isTransparent) {
  int width = 0, height = 0;
  if (!list || !sizeOf(image, width, height) || list->width <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::vector<COLORREF> strip = pixelsOf(image, width, height);
  int first = static_cast<int>(list->images.size());
  // Whole images alone are taken: a strip 100 wide with images of 32 gives 3, and the last 4
  // columns are ignored.
  int count = width / list->width;
  for (int n = 0; n < count; ++n) {
    IMAGELIST::Image added;
    // Images start out black and opaque, which is what remains in the lower rows when the strip is
    // shorter than the list's images.
    added.pixels.assign(static_cast<size_t>(list->width * list->height), 0);
    added.transparent.assign(static_cast<size_t>(list->width * list->height), false);
    for (int y = 0; y < std::min(height, list->height); ++y) {
      for (int x = 0; x < list->width; ++x) {
        // The source index counts along the whole strip, the target along one image. With a strip
        // 64 wide and images of 16, pixel (3, 1) of image 2 is read from 64 + 35 = 99 and stored
        // at 16 + 3 = 19.
        size_t from = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(n * list->width + x);
        size_t to = static_cast<size_t>(y * list->width + x);
        added.pixels[to] = strip[from];
        added.transparent[to] = list->masked && isTransparent(from, strip[from]);
      }
    }
    list->images.push_back(std::move(added));
  }
  // The result is the index of the first image added, or -1 when the strip is narrower than one
  // image.
  return count > 0 ? first : -1;
}

}  // namespace

// The last two arguments are ignored, because the vector grows as images are added.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* list = new IMAGELIST;
  list->width = width;
  list->height = height;
  list->masked = (flags & ILC_MASK) != 0;
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!list) return FALSE;
  delete list;
  return TRUE;
}

// The mask is looked up with the image strip's own pixel index, so it has to be as wide as the
// strip. Pixels beyond its end, or all of them when there is no mask, count as opaque.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  int width = 0, height = 0;
  std::vector<COLORREF> maskPixels;
  if (mask && sizeOf(mask, width, height)) maskPixels = pixelsOf(mask, width, height);
  return addStrip(list, image, [&](size_t i, COLORREF) {
    // A set (white) mask bit marks a transparent pixel.
    return i < maskPixels.size() && (maskPixels[i] & 0xFFFFFF) == 0xFFFFFF;
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  // The top byte of a COLORREF is no part of the colour, so it is left out of the comparison.
  return addStrip(list, image, [maskColour](size_t, COLORREF pixel) { return (pixel & 0xFFFFFF) == (maskColour & 0xFFFFFF); });
}

// An index of -1 appends the icon; any other must name an existing image, which is replaced in
// place.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  auto picture = hdk::gdi::iconPixels(icon);
  if (!list || !picture || picture->width <= 0 || picture->height <= 0 || index < -1 ||
      index >= static_cast<int>(list->images.size())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  IMAGELIST::Image image;
  for (int y = 0; y < list->height; ++y) {
    for (int x = 0; x < list->width; ++x) {
      // The icon is scaled to the list's size by taking the nearest earlier pixel: for an icon 32
      // wide in a list of 16, column 5 reads column 10.
      const size_t from = static_cast<size_t>(y * picture->height / list->height) * static_cast<size_t>(picture->width) +
                          static_cast<size_t>(x * picture->width / list->width);
      const uint32_t pixel = picture->pixels[from];
      // The icon's pixels have red in the high byte and a COLORREF has it in the low one, so the
      // channels are taken apart and put together again.
      image.pixels.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
      image.transparent.push_back(picture->opaque[from] == 0);
    }
  }
  if (index >= 0) {
    list->images[static_cast<size_t>(index)] = std::move(image);
    return index;
  }
  list->images.push_back(std::move(image));
  return static_cast<int>(list->images.size()) - 1;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!list) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Later images move down by one, so indexes a caller has kept for them must be adjusted.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? static_cast<int>(list->images.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
  if (!list || !width || !height) return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
  if (!list) return CLR_NONE;
  COLORREF before = list->background;
  list->background = colour;
  return before;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  const IMAGELIST::Image& image = list->images[static_cast<size_t>(index)];
  // Transparent pixels leave the target as it is when the caller asks for that or when the list
  // has no background colour to fill them with.
  bool keepBehind = (style & ILD_TRANSPARENT) || list->background == CLR_NONE;
  for (int row = 0; row < list->height; ++row) {
    for (int column = 0; column < list->width; ++column) {
      size_t i = static_cast<size_t>(row * list->width + column);
      bool clear = image.transparent[i];
      // Drawing the mask comes before the other cases and ignores the colours: white for
      // transparent, black for opaque, as in the masks ImageList_Add reads.
      if (style & ILD_MASK) {
        SetPixel(dc, x + column, y + row, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
      } else if (!clear) {
        SetPixel(dc, x + column, y + row, image.pixels[i]);
      } else if (!keepBehind) {
        SetPixel(dc, x + column, y + row, list->background);
      }
    }
  }
  return TRUE;
}
