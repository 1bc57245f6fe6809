// Icons from resources at a size, drawn through their masks; broken icon and
// bitmap resources refused.
#include <gtest/gtest.h>

#include <vector>

#include "hdk/GdiAccess.h"
#include "win32/errors.h"
#include "win32/images.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white 16x16 picture to draw on.
class Canvas {
 public:
  Canvas() {
    dc_ = CreateCompatibleDC(nullptr);
    std::vector<uint32_t> white(16 * 16, 0xFFFFFF);
    bitmap_ = hdk::gdi::createBitmapFromPixels(16, 16, white.data(), false);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST(IconTest, ThePictureNearestTheSizeIsDrawnThroughItsMask) {
  auto small = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(201), IMAGE_ICON, 4, 4, 0));
  ASSERT_TRUE(small);
  Canvas canvas;
  ASSERT_TRUE(DrawIcon(canvas.dc(), 2, 3, small));
  for (int y = 3; y < 7; ++y) {
    EXPECT_EQ(canvas.at(2, y), kWhite) << y;  // the transparent column
    EXPECT_EQ(canvas.at(3, y), kRed) << y;
    EXPECT_EQ(canvas.at(5, y), kRed) << y;
    EXPECT_EQ(canvas.at(6, y), kWhite) << y;  // beyond the icon
  }
  EXPECT_EQ(canvas.at(3, 2), kWhite);
  EXPECT_EQ(canvas.at(3, 7), kWhite);

  // Stretched to 8x8: the transparent column doubles.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 8, 8, small, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.at(9, 8), kWhite);
  EXPECT_EQ(canvas.at(10, 15), kRed);
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(DestroyIcon(small));
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, small));

  auto large = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(201), IMAGE_ICON, 7, 7, 0));
  ASSERT_TRUE(large);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, large));
  EXPECT_EQ(canvas.at(0, 0), kBlue);
  EXPECT_EQ(canvas.at(6, 6), kBlue);
  EXPECT_EQ(canvas.at(7, 7), kWhite);  // made 7x7 from the 8x8 picture
  DestroyIcon(large);
}

TEST(IconTest, LoadIconGivesTheSystemSizeAndItsPicturesAsBitmaps) {
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(201));
  ASSERT_TRUE(icon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{}, mask{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYICON));
  EXPECT_EQ(mask.bmBitsPixel, 1);
  EXPECT_EQ(mask.bmWidth, colour.bmWidth);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

TEST(IconTest, BrokenAndMissingResourcesAreRefused) {
  SetLastError(0);
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(301), IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(302)), nullptr);
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(302), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(201), IMAGE_CURSOR, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(LoadImageW(nullptr, MAKEINTRESOURCEW(102), IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace
