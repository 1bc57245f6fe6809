// A device-dependent bitmap decoded from an image (PNG or BMP) through the
// platform's image decompression entry, or loaded as a plain bitmap
// resource, and drawn by copy, stretch or mask.
//
// All images of a module share one memory device context, made at the first
// load and kept for the module's life; each draw selects the image into it
// and restores the previous selection.
#pragma once

#include "win32/gdi.h"
#include "win32/modules.h"

class CImageBitmap {
 public:
  CImageBitmap() = default;
  virtual ~CImageBitmap();
  CImageBitmap(const CImageBitmap&) = delete;
  CImageBitmap& operator=(const CImageBitmap&) = delete;

  // False when the source cannot be opened or does not decode; the image is
  // then empty.
  bool LoadFromFile(HDC dc, LPCWSTR path);
  // Type RT_BITMAP loads a plain bitmap resource, any other type (the kit
  // uses "PNG") is decoded. A missing resource keeps the held image; one that
  // does not decode leaves the image empty.
  bool LoadFromResource(HDC dc, LPCWSTR id, LPCWSTR type, HMODULE module);
  bool LoadBitmapResource(HDC dc, LPCWSTR id, HMODULE module);

  // Width and height -1: the image at its own size; else stretched.
  bool Draw(HDC dc, int x, int y, int width = -1, int height = -1);
  bool DrawMasked(HDC dc, int x, int y, HBITMAP mask, DWORD rop);
  // A copy the caller owns.
  HBITMAP CopyBitmap();

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool IsLoaded() const { return m_bitmap != nullptr; }

 private:
  bool Decode(HDC dc, DWORD (*read)(LPSTR, DWORD, LPARAM), LPARAM source);
  void Release();
  void TakeSize();

  int m_height = 0;
  int m_width = 0;
  HBITMAP m_bitmap = nullptr;
};
