#include "Handles.h"

#include <mutex>
#include <unordered_map>

#include "DeviceContext.h"
#include "SystemTable.h"
#include "win32/errors.h"

namespace hdk::gdi {
namespace {

// Handle values start well above the small numbers that FillRect reads as a
// system colour index plus one.
constexpr uintptr_t kFirstHandle = 0x10000;
constexpr uintptr_t kHandleStep = 0x10;

struct Tables {
  std::mutex mutex;
  uintptr_t next = kFirstHandle;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::unordered_map<uintptr_t, std::shared_ptr<DeviceContext>> dcs;
};

Tables& tables() {
  static Tables* t = new Tables;  // outlives every static that may still hold a handle
  return *t;
}

uintptr_t allocate(Tables& t) {
  uintptr_t h = t.next;
  t.next += kHandleStep;
  return h;
}

struct StockObjects {
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
  HGDIOBJ sysBrushes[kSysColorCount] = {};
  HGDIOBJ defaultBitmap = nullptr;
};

HGDIOBJ registerStock(std::shared_ptr<GdiObject> object) {
  object->stock = true;
  return registerObject(std::move(object));
}

const StockObjects& stock() {
  static const StockObjects s = [] {
    StockObjects st;
    st.objects[WHITE_BRUSH] = registerStock(std::make_shared<Brush>(BS_SOLID, RGB(255, 255, 255)));
    st.objects[LTGRAY_BRUSH] = registerStock(std::make_shared<Brush>(BS_SOLID, RGB(192, 192, 192)));
    st.objects[GRAY_BRUSH] = registerStock(std::make_shared<Brush>(BS_SOLID, RGB(128, 128, 128)));
    st.objects[DKGRAY_BRUSH] = registerStock(std::make_shared<Brush>(BS_SOLID, RGB(64, 64, 64)));
    st.objects[BLACK_BRUSH] = registerStock(std::make_shared<Brush>(BS_SOLID, RGB(0, 0, 0)));
    st.objects[NULL_BRUSH] = registerStock(std::make_shared<Brush>(BS_NULL, 0));
    st.objects[WHITE_PEN] = registerStock(std::make_shared<Pen>(PS_SOLID, 1, RGB(255, 255, 255)));
    st.objects[BLACK_PEN] = registerStock(std::make_shared<Pen>(PS_SOLID, 1, RGB(0, 0, 0)));
    st.objects[NULL_PEN] = registerStock(std::make_shared<Pen>(PS_NULL, 1, 0));
    st.objects[SYSTEM_FONT] = registerStock(std::make_shared<Font>(systemFontRecord()));
    st.objects[DEFAULT_GUI_FONT] = st.objects[SYSTEM_FONT];
    for (int i = 0; i < kSysColorCount; ++i) {
      st.sysBrushes[i] = registerStock(std::make_shared<Brush>(BS_SOLID, sysColor(i)));
    }
    auto mono = Bitmap::create(1, 1, true);
    st.defaultBitmap = registerStock(mono);
    return st;
  }();
  return s;
}

}  // namespace

HGDIOBJ registerObject(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  uintptr_t h = allocate(t);
  t.objects.emplace(h, std::move(object));
  return reinterpret_cast<HGDIOBJ>(h);
}

std::shared_ptr<GdiObject> lookupObject(HGDIOBJ handle) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool unregisterObject(HGDIOBJ handle) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  return t.objects.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
}

HDC registerDC(std::shared_ptr<DeviceContext> dc) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  uintptr_t h = allocate(t);
  t.dcs.emplace(h, std::move(dc));
  return reinterpret_cast<HDC>(h);
}

std::shared_ptr<DeviceContext> lookupDC(HDC handle) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  auto it = t.dcs.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.dcs.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool unregisterDC(HDC handle) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  return t.dcs.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
}

HGDIOBJ defaultBitmapHandle() { return stock().defaultBitmap; }

HGDIOBJ stockObjectHandle(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return stock().objects[index];
}

HGDIOBJ sysColorBrushHandle(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return stock().sysBrushes[index];
}

}  // namespace hdk::gdi
