#include "DeviceContext.h"

#include "Handles.h"
#include "win32/errors.h"

namespace hdk::gdi {
namespace {

Selection stockSelection(int index) {
  Selection s;
  s.handle = stockObjectHandle(index);
  s.object = lookupObject(s.handle);
  s.object->selections++;
  return s;
}

void release(Selection& s) {
  if (s.object) s.object->selections--;
  s = Selection{};
}

}  // namespace

std::shared_ptr<DeviceContext> DeviceContext::createMemory() {
  std::shared_ptr<DeviceContext> dc(new DeviceContext);
  dc->memory_ = true;
  dc->bitmap_.handle = defaultBitmapHandle();
  dc->bitmap_.object = lookupObject(dc->bitmap_.handle);
  dc->bitmap_.object->selections++;
  dc->target_ = std::static_pointer_cast<Bitmap>(dc->bitmap_.object);
  dc->pen_ = stockSelection(BLACK_PEN);
  dc->brush_ = stockSelection(WHITE_BRUSH);
  dc->font_ = stockSelection(SYSTEM_FONT);
  dc->recomputeClip();
  return dc;
}

std::shared_ptr<DeviceContext> DeviceContext::createOnSurface(std::shared_ptr<Bitmap> surface) {
  std::shared_ptr<DeviceContext> dc(new DeviceContext);
  dc->target_ = std::move(surface);
  dc->pen_ = stockSelection(BLACK_PEN);
  dc->brush_ = stockSelection(WHITE_BRUSH);
  dc->font_ = stockSelection(SYSTEM_FONT);
  dc->recomputeClip();
  return dc;
}

DeviceContext::~DeviceContext() {
  release(bitmap_);
  release(pen_);
  release(brush_);
  release(font_);
}

HGDIOBJ DeviceContext::select(HGDIOBJ handle, const std::shared_ptr<GdiObject>& object) {
  Selection* slot = nullptr;
  switch (object->type()) {
    case ObjectType::Pen: slot = &pen_; break;
    case ObjectType::Brush: slot = &brush_; break;
    case ObjectType::Font: slot = &font_; break;
    case ObjectType::Bitmap: {
      // A bitmap lives in one memory context at a time (but the stock 1 x 1
      // bitmap in all of them); a surface context keeps its surface.
      if (!memory_ || (!object->stock && object->selections > 0 && bitmap_.object != object)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      slot = &bitmap_;
      break;
    }
    case ObjectType::Region: return nullptr;  // handled by SelectClipRgn
  }
  HGDIOBJ previous = slot->handle;
  if (slot->object != object) {
    object->selections++;
    release(*slot);
  }
  slot->handle = handle;
  slot->object = object;
  if (object->type() == ObjectType::Bitmap) {
    target_ = std::static_pointer_cast<Bitmap>(object);
    recomputeClip();
  }
  return previous;
}

const Selection& DeviceContext::current(ObjectType type) const {
  switch (type) {
    case ObjectType::Pen: return pen_;
    case ObjectType::Brush: return brush_;
    case ObjectType::Font: return font_;
    default: return bitmap_;
  }
}

const Pen& DeviceContext::pen() const { return static_cast<const Pen&>(*pen_.object); }
const Brush& DeviceContext::brush() const { return static_cast<const Brush&>(*brush_.object); }
const Font& DeviceContext::font() const { return static_cast<const Font&>(*font_.object); }

void DeviceContext::setSystemClip(std::optional<Region> region) {
  systemClip_ = std::move(region);
  recomputeClip();
}

void DeviceContext::setUserClip(std::optional<Region> region) {
  userClip_ = std::move(region);
  recomputeClip();
}

void DeviceContext::recomputeClip() {
  clip_ = Region(RECT{0, 0, target_->width(), target_->height()});
  if (systemClip_) clip_.intersect(*systemClip_);
  if (userClip_) clip_.intersect(*userClip_);
}

}  // namespace hdk::gdi
