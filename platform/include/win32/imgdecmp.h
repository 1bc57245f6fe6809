// The image decompression library: decodes a PNG or BMP image read through a
// caller's callback into a bitmap of the requested depth.
#pragma once

#include "win32/gdi.h"
#include "win32/types.h"

#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0L))
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001L))
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005L))
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000EL))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057L))
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

struct IImageRender;

// Copies up to `size` bytes of the image into `buffer`; 0 at the end.
using GETDATAFUNC = DWORD (*)(LPSTR buffer, DWORD size, LPARAM param);
using PROGRESSFUNC = void (*)(IImageRender* render, BOOL complete, LPARAM param);

// The published record is 60 bytes on the handheld; callers may state either
// that size or sizeof(DecompressImageInfo).
struct DecompressImageInfo {
  DWORD dwSize;
  LPBYTE pbBuffer;         // work buffer the data is read through
  DWORD dwBufferMax;
  DWORD dwBufferCurrent;
  HBITMAP* phBM;           // receives the bitmap
  IImageRender** ppImageRender;  // must be null: no progressive rendering
  int iBitDepth;           // 1 gives a monochrome bitmap; 0 takes the depth of hdc
  LPARAM lParam;           // handed to the callbacks
  HDC hdc;
  int iScale;              // percent; only 100
  int iMaxWidth;           // larger images are refused
  int iMaxHeight;
  GETDATAFUNC pfnGetData;
  PROGRESSFUNC pfnImageProgress;
  COLORREF crTransparentOverride;  // only CLR_INVALID (none)
};

constexpr DWORD kDecompressImageInfoHandheldSize = 60;

HRESULT DecompressImageIndirect(DecompressImageInfo* info);
