// Bitmap resources: the packed DIB a module's bundle holds, made a bitmap.
#include "hdk/GdiAccess.h"
#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/resources.h"

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_BITMAP);
  if (!found) return nullptr;
  const void* data = LockResource(LoadResource(instance, found));
  DWORD size = SizeofResource(instance, found);
  if (!data) return nullptr;
  std::string why;
  HBITMAP bitmap = hdk::gdi::createBitmapFromDib(static_cast<const uint8_t*>(data), size, &why);
  if (!bitmap) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return bitmap;
}
