// Block transfers between device contexts with raster operations.
#include "DeviceContext.h"
#include "Handles.h"
#include "Raster.h"
#include "Record.h"
#include "win32/errors.h"

using namespace hdk::gdi;

namespace {

uint8_t ropIndex(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

BOOL transfer(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
              int sourceWidth, int sourceHeight, DWORD rop, HBITMAP mask, int maskX, int maskY) {
  auto dst = lookupDC(destination);
  if (!dst) return FALSE;
  BlitRequest q;
  q.foreground = ropIndex(rop);
  q.background = static_cast<uint8_t>((rop >> 24) & 0xFF);
  std::shared_ptr<Bitmap> maskBitmap;
  if (mask) {
    maskBitmap = lookupAs<Bitmap>(mask, ObjectType::Bitmap);
    if (!maskBitmap) return FALSE;
    if (!maskBitmap->monochrome()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    q.mask = maskBitmap.get();
    q.maskOrigin = POINT{maskX, maskY};
  } else {
    q.background = q.foreground;
  }
  // Mirrored or empty transfers are not used by the system.
  if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::shared_ptr<DeviceContext> src;
  if (ropUsesSource(q.foreground) || (mask && ropUsesSource(q.background))) {
    src = lookupDC(source);
    if (!src) return FALSE;
    POINT s = src->toDevice(sourceX, sourceY);
    q.source = src.get();
    q.sourceRect = RECT{s.x, s.y, s.x + sourceWidth, s.y + sourceHeight};
  }
  POINT d = dst->toDevice(x, y);
  q.destination = RECT{d.x, d.y, d.x + width, d.y + height};
  blit(*dst, q);
  if (hdk::DrawLog::enabled()) {
    hdk::DrawOperation op;
    op.kind = hdk::DrawOperation::Kind::Blit;
    op.surface = dst->target().label();
    op.target = reinterpret_cast<uintptr_t>(dst->targetPtr().get());
    op.bounds = q.destination;
    op.rop = rop;
    hdk::DrawLog::record(std::move(op));
  }
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (ropUsesSource(ropIndex(rop))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return transfer(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, nullptr, 0, 0);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  return transfer(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop, nullptr, 0, 0);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
  return transfer(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop, nullptr, 0, 0);
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, HBITMAP mask,
             int maskX, int maskY, DWORD rop4) {
  return transfer(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop4, mask, maskX, maskY);
}
