// A memory device context holding a colour bitmap, with helpers to paint and
// read rows of pixels as colours.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "win32/errors.h"
#include "win32/gdi.h"

class GdiFixture : public ::testing::Test {
 protected:
  // A memory context with a `width` x `height` colour bitmap selected.
  HDC colourContext(int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A colour bitmap comes from CreateDIBSection: fresh memory contexts are monochrome.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bm);
    owned_.push_back({dc, bm});
    return dc;
  }

  HDC monochromeContext(int width, int height, const std::vector<BYTE>& rows16) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(width, height, 1, 1, rows16.data());
    SelectObject(dc, bm);
    owned_.push_back({dc, bm});
    return dc;
  }

  void fill(HDC dc, const std::vector<std::vector<COLORREF>>& rows) {
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) SetPixel(dc, static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    }
  }

  std::vector<COLORREF> row(HDC dc, int y, int width) {
    std::vector<COLORREF> out;
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }

  void TearDown() override {
    for (auto& [dc, bm] : owned_) {
      DeleteDC(dc);
      DeleteObject(bm);
    }
  }

 private:
  std::vector<std::pair<HDC, HBITMAP>> owned_;
};
