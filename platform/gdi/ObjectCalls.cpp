// Device contexts and the objects selected into them.
#include <cstring>

#include "DeviceContext.h"
#include "Handles.h"
#include "hdk/ScreenSize.h"
#include "SystemTable.h"
#include "win32/errors.h"

using namespace hdk::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !lookupDC(hdc)) return nullptr;
  return registerDC(DeviceContext::createMemory());
}

BOOL DeleteDC(HDC hdc) {
  if (!unregisterDC(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  auto dc = lookupDC(hdc);
  if (!dc) return nullptr;
  auto object = lookupObject(handle);
  if (!object) return nullptr;
  if (object->type() == ObjectType::Region) {
    auto region = std::static_pointer_cast<RegionObject>(object);
    Region r = region->region;
    r.offset(dc->origin.x, dc->origin.y);
    dc->setUserClip(r);
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(dc->clip().complexity()));
  }
  return dc->select(handle, object);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = lookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->current(ObjectType::Pen).handle;
    case OBJ_BRUSH: return dc->current(ObjectType::Brush).handle;
    case OBJ_FONT: return dc->current(ObjectType::Font).handle;
    case OBJ_BITMAP: return dc->current(ObjectType::Bitmap).handle;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

namespace {

template <class Record>
int copyOut(const Record& record, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(Record));
  if (size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = std::min(static_cast<size_t>(size), sizeof(Record));
  std::memcpy(buffer, &record, n);
  return static_cast<int>(n);
}

}  // namespace

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
  auto object = lookupObject(handle);
  if (!object) return 0;
  switch (object->type()) {
    case ObjectType::Bitmap: {
      auto& b = static_cast<Bitmap&>(*object);
      BITMAP bm{};
      bm.bmWidth = b.width();
      bm.bmHeight = b.height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = b.monochrome() ? 1 : static_cast<WORD>(kScreenBitsPerPixel);
      // Rows of device bitmaps are padded to 16 bits, as the handheld reports them.
      bm.bmWidthBytes = b.monochrome() ? ((b.width() + 15) / 16) * 2 : b.width() * 4;
      bm.bmBits = b.dibBits;
      return copyOut(bm, size, buffer);
    }
    case ObjectType::Font: return copyOut(static_cast<Font&>(*object).logFont, size, buffer);
    case ObjectType::Pen: {
      auto& p = static_cast<Pen&>(*object);
      LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width, 0}, p.colour};
      return copyOut(lp, size, buffer);
    }
    case ObjectType::Brush: {
      auto& b = static_cast<Brush&>(*object);
      LOGBRUSH lb{b.style, b.colour, 0};
      return copyOut(lb, size, buffer);
    }
    case ObjectType::Region: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

DWORD GetObjectType(HGDIOBJ handle) {
  if (auto dc = lookupDC(static_cast<HDC>(handle))) return dc->isMemory() ? OBJ_MEMDC : OBJ_DC;
  auto object = lookupObject(handle);
  return object ? static_cast<DWORD>(object->type()) : 0;
}

BOOL DeleteObject(HGDIOBJ handle) {
  auto object = lookupObject(handle);
  if (!object) return FALSE;
  if (object->stock) return TRUE;  // stock objects outlive every program's clean-up
  if (object->selections > 0) {
    SetLastError(ERROR_BUSY);
    return FALSE;
  }
  unregisterObject(handle);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  HGDIOBJ h = stockObjectHandle(index);
  if (!h) SetLastError(ERROR_INVALID_PARAMETER);
  return h;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return static_cast<HPEN>(registerObject(std::make_shared<Pen>(style, width < 1 ? 1 : width, colour)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return static_cast<HBRUSH>(registerObject(std::make_shared<Brush>(BS_SOLID, colour & 0xFFFFFF)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTW copy = *font;
  copy.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(registerObject(std::make_shared<Font>(copy)));
}

#define WITH_DC(hdc, failure)   \
  auto dc = lookupDC(hdc);      \
  if (!dc) return failure

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  WITH_DC(hdc, CLR_INVALID);
  COLORREF previous = dc->textColour;
  dc->textColour = colour & 0xFFFFFF;
  return previous;
}
COLORREF GetTextColor(HDC hdc) {
  WITH_DC(hdc, CLR_INVALID);
  return dc->textColour;
}
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  WITH_DC(hdc, CLR_INVALID);
  COLORREF previous = dc->backgroundColour;
  dc->backgroundColour = colour & 0xFFFFFF;
  return previous;
}
COLORREF GetBkColor(HDC hdc) {
  WITH_DC(hdc, CLR_INVALID);
  return dc->backgroundColour;
}
int SetBkMode(HDC hdc, int mode) {
  WITH_DC(hdc, 0);
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int previous = dc->backgroundMode;
  dc->backgroundMode = mode;
  return previous;
}
int GetBkMode(HDC hdc) {
  WITH_DC(hdc, 0);
  return dc->backgroundMode;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  WITH_DC(hdc, 0xFFFFFFFFu);
  UINT previous = dc->textAlign;
  dc->textAlign = align;
  return previous;
}
UINT GetTextAlign(HDC hdc) {
  WITH_DC(hdc, 0xFFFFFFFFu);
  return dc->textAlign;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (hdc && !lookupDC(hdc)) return 0;
  switch (index) {
    case HORZRES: return hdk::screenSize().width;
    case VERTRES: return hdk::screenSize().height;
    case BITSPIXEL: return kScreenBitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // more than a palette holds
    case LOGPIXELSX: case LOGPIXELSY: return kScreenDpi;
    default: return 0;
  }
}
