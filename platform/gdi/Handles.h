// The handle tables: every HGDIOBJ and HDC the calls hand out maps to a live
// object here, so a stale or made-up handle is refused instead of followed.
#pragma once

#include <memory>

#include "Bitmap.h"
#include "GdiObject.h"

namespace hdk::gdi {

class DeviceContext;

HGDIOBJ registerObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> lookupObject(HGDIOBJ handle);
// Null, with last error ERROR_INVALID_HANDLE, when the handle is not of that type.
template <class T>
std::shared_ptr<T> lookupAs(HGDIOBJ handle, ObjectType type) {
  auto object = lookupObject(handle);
  if (!object || object->type() != type) return nullptr;
  return std::static_pointer_cast<T>(object);
}
bool unregisterObject(HGDIOBJ handle);

HDC registerDC(std::shared_ptr<DeviceContext> dc);
std::shared_ptr<DeviceContext> lookupDC(HDC handle);
bool unregisterDC(HDC handle);

// The 1 x 1 monochrome bitmap every new memory device context starts with.
HGDIOBJ defaultBitmapHandle();
HGDIOBJ stockObjectHandle(int index);
HGDIOBJ sysColorBrushHandle(int index);

}  // namespace hdk::gdi
