// Regions and the caller's clip of a device context.
#include <algorithm>
#include <optional>
#include "DeviceContext.h"
#include "Handles.h"
#include "win32/errors.h"

using namespace hdk::gdi;

namespace {

std::shared_ptr<RegionObject> regionOf(HRGN h) { return lookupAs<RegionObject>(h, ObjectType::Region); }

RECT normalised(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The caller's clip, starting from the whole target when none is set.
Region currentUserClip(DeviceContext& dc) {
  if (dc.userClip()) return *dc.userClip();
  return Region(RECT{0, 0, dc.target().width(), dc.target().height()});
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObject>();
  r->region = Region(normalised(left, top, right, bottom));
  return static_cast<HRGN>(registerObject(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = regionOf(region);
  if (!r) return FALSE;
  r->region = Region(normalised(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode) {
  auto d = regionOf(dest);
  auto a = regionOf(first);
  if (!d || !a) return ERROR;
  auto b = mode == RGN_COPY ? a : regionOf(second);
  if (!b) return ERROR;
  Region result = a->region;
  switch (mode) {
    case RGN_AND: result.intersect(b->region); break;
    case RGN_OR: result.unite(b->region); break;
    case RGN_DIFF: result.subtract(b->region); break;
    case RGN_XOR: {
      Region other = b->region;
      other.subtract(a->region);
      result.subtract(b->region);
      result.unite(other);
      break;
    }
    case RGN_COPY: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  d->region = result;
  return d->region.complexity();
}

int GetRgnBox(HRGN region, RECT* rect) {
  auto r = regionOf(region);
  if (!r || !rect) return ERROR;
  *rect = r->region.bounds();
  return r->region.complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = regionOf(region);
  return r && r->region.contains(x, y);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  auto dc = lookupDC(hdc);
  if (!dc) return ERROR;
  if (!region) {
    dc->setUserClip(std::nullopt);
    return dc->clip().complexity();
  }
  auto r = regionOf(region);
  if (!r) return ERROR;
  Region copy = r->region;  // the context keeps its own copy, as on the handheld
  copy.offset(dc->origin.x, dc->origin.y);
  dc->setUserClip(copy);
  return dc->clip().complexity();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = lookupDC(hdc);
  if (!dc) return ERROR;
  Region clip = currentUserClip(*dc);
  clip.intersect(dc->toDevice(normalised(left, top, right, bottom)));
  dc->setUserClip(clip);
  return dc->clip().complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = lookupDC(hdc);
  if (!dc) return ERROR;
  Region clip = currentUserClip(*dc);
  clip.subtract(dc->toDevice(normalised(left, top, right, bottom)));
  dc->setUserClip(clip);
  return dc->clip().complexity();
}

int GetClipBox(HDC hdc, RECT* rect) {
  auto dc = lookupDC(hdc);
  if (!dc || !rect) return ERROR;
  *rect = dc->toLogical(dc->clip().bounds());
  if (dc->clip().isEmpty()) *rect = RECT{0, 0, 0, 0};
  return dc->clip().complexity();
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  auto dc = lookupDC(hdc);
  if (!dc || !rect) return FALSE;
  Region r(dc->toDevice(normalised(rect->left, rect->top, rect->right, rect->bottom)));
  r.intersect(dc->clip());
  return !r.isEmpty();
}

BOOL PtVisible(HDC hdc, int x, int y) {
  auto dc = lookupDC(hdc);
  if (!dc) return FALSE;
  POINT p = dc->toDevice(x, y);
  return dc->clip().contains(p.x, p.y);
}
