// Image lists cut from a bitmap strip and drawn with their masks.
#include <gtest/gtest.h>

#include "TempDevice.h"
#include "win32/commctrl.h"

namespace hdk::testing {
namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Two 4x4 images side by side: the first red with a magenta corner, the
// second blue all over.
HBITMAP strip(HDC screen) {
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  }
  SetPixel(dc, 0, 0, kMagenta);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

TEST(ImageListTest, MaskedImagesLeaveTheirTransparentPixelsAlone) {
  TempDevice device;
  HDC screen = GetDC(nullptr);
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR | ILC_MASK, 2, 2);
  ASSERT_NE(list, nullptr);
  HBITMAP bitmap = strip(screen);
  EXPECT_EQ(ImageList_AddMasked(list, bitmap, kMagenta), 0);
  EXPECT_EQ(ImageList_AddMasked(list, bitmap, kMagenta), 2);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);

  HBITMAP target = CreateCompatibleBitmap(screen, 10, 10);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, target);
  RECT all{0, 0, 10, 10};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, green);
  ASSERT_TRUE(ImageList_Draw(list, 0, dc, 2, 2, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));  // the masked corner
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 0, 0));
  ASSERT_TRUE(ImageList_Draw(list, 1, dc, 2, 2, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
  // Drawn normally with a background colour, masked pixels take it.
  ImageList_SetBkColor(list, RGB(9, 9, 9));
  ASSERT_TRUE(ImageList_Draw(list, 2, dc, 2, 2, ILD_NORMAL));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(9, 9, 9));
  EXPECT_FALSE(ImageList_Draw(list, 4, dc, 0, 0, ILD_TRANSPARENT));

  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  EXPECT_FALSE(ImageList_Remove(list, 3));
  EXPECT_TRUE(ImageList_Destroy(list));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(green);
  DeleteObject(target);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace hdk::testing
