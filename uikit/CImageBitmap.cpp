#include "CImageBitmap.h"

#include <algorithm>
#include <cstring>

#include "CResourceBytes.h"
#include "win32/files.h"
#include "win32/imgdecmp.h"
#include "win32/resources.h"

namespace {

// One per module (the kit is linked into each), kept until the module ends.
HDC sharedMemoryDC = nullptr;

void EnsureSharedDC(HDC dc) {
  if (!sharedMemoryDC) sharedMemoryDC = CreateCompatibleDC(dc);
}

DWORD ReadFromFile(LPSTR buffer, DWORD size, LPARAM source) {
  HANDLE file = reinterpret_cast<HANDLE>(source);
  if (file == INVALID_HANDLE_VALUE || !file) return 0;
  DWORD read = 0;
  if (!ReadFile(file, buffer, size, &read, nullptr)) return 0;
  return read;
}

DWORD ReadFromResource(LPSTR buffer, DWORD size, LPARAM source) {
  auto* bytes = reinterpret_cast<CResourceBytes*>(source);
  DWORD count = std::min(size, bytes->m_size - bytes->m_position);
  std::memcpy(buffer, bytes->m_data + bytes->m_position, count);
  bytes->m_position += count;
  return count;
}

void NoProgress(IImageRender*, BOOL, LPARAM) {}

// Selects a bitmap into the shared context for a scope.
class SharedSelection {
 public:
  explicit SharedSelection(HBITMAP bitmap) : m_previous(SelectObject(sharedMemoryDC, bitmap)) {}
  ~SharedSelection() { SelectObject(sharedMemoryDC, m_previous); }
  SharedSelection(const SharedSelection&) = delete;
  SharedSelection& operator=(const SharedSelection&) = delete;

 private:
  HGDIOBJ m_previous;
};

}  // namespace

CImageBitmap::~CImageBitmap() { Release(); }

void CImageBitmap::Release() {
  if (m_bitmap) DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_width = m_height = 0;
}

void CImageBitmap::TakeSize() {
  BITMAP info{};
  if (m_bitmap && GetObjectW(m_bitmap, sizeof info, &info)) {
    m_width = info.bmWidth;
    m_height = info.bmHeight;
  } else {
    m_width = m_height = 0;
  }
}

bool CImageBitmap::Decode(HDC dc, DWORD (*read)(LPSTR, DWORD, LPARAM), LPARAM source) {
  Release();
  EnsureSharedDC(dc);
  BYTE work[1024] = {};
  DecompressImageInfo info{};
  info.dwSize = kDecompressImageInfoHandheldSize;
  info.pbBuffer = work;
  info.dwBufferMax = sizeof work;
  info.dwBufferCurrent = 0;
  info.phBM = &m_bitmap;
  info.ppImageRender = nullptr;
  info.iBitDepth = GetDeviceCaps(dc, BITSPIXEL);
  info.lParam = source;
  info.hdc = sharedMemoryDC;
  info.iScale = 100;
  info.iMaxWidth = 10000;
  info.iMaxHeight = 10000;
  info.pfnGetData = read;
  info.pfnImageProgress = NoProgress;
  info.crTransparentOverride = CLR_INVALID;
  HRESULT result = DecompressImageIndirect(&info);
  // A corrupt or truncated image is a failed load: callers take success to
  // mean that a picture exists.
  if (FAILED(result) || !m_bitmap) {
    Release();
    return false;
  }
  TakeSize();
  return true;
}

bool CImageBitmap::LoadFromFile(HDC dc, LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Release();
    return false;
  }
  bool decoded = Decode(dc, ReadFromFile, reinterpret_cast<LPARAM>(file));
  CloseHandle(file);
  return decoded;
}

bool CImageBitmap::LoadFromResource(HDC dc, LPCWSTR id, LPCWSTR type, HMODULE module) {
  if (type == RT_BITMAP) return LoadBitmapResource(dc, id, module);
  CResourceBytes bytes(module, id, type);
  if (!bytes.IsValid()) return false;
  return Decode(dc, ReadFromResource, reinterpret_cast<LPARAM>(&bytes));
}

bool CImageBitmap::LoadBitmapResource(HDC dc, LPCWSTR id, HMODULE module) {
  CResourceBytes bytes(module, id, RT_BITMAP);
  if (!bytes.IsValid()) return false;
  Release();
  EnsureSharedDC(dc);
  m_bitmap = LoadBitmapW(module, id);
  TakeSize();
  return m_bitmap != nullptr;
}

bool CImageBitmap::Draw(HDC dc, int x, int y, int width, int height) {
  SharedSelection selected(m_bitmap);
  if (width == -1 && height == -1) {
    BitBlt(dc, x, y, m_width, m_height, sharedMemoryDC, 0, 0, SRCCOPY);
  } else {
    StretchBlt(dc, x, y, width, height, sharedMemoryDC, 0, 0, m_width, m_height, SRCCOPY);
  }
  return true;
}

bool CImageBitmap::DrawMasked(HDC dc, int x, int y, HBITMAP mask, DWORD rop) {
  SharedSelection selected(m_bitmap);
  MaskBlt(dc, x, y, m_width, m_height, sharedMemoryDC, 0, 0, mask, 0, 0, rop);
  return true;
}

HBITMAP CImageBitmap::CopyBitmap() {
  SharedSelection selected(m_bitmap);
  HDC second = CreateCompatibleDC(sharedMemoryDC);
  HBITMAP copy = CreateCompatibleBitmap(sharedMemoryDC, m_width, m_height);
  HGDIOBJ previous = SelectObject(second, copy);
  BitBlt(second, 0, 0, m_width, m_height, sharedMemoryDC, 0, 0, SRCCOPY);
  SelectObject(second, previous);
  DeleteDC(second);
  return copy;
}
