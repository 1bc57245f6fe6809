// One device context: where drawing goes (a memory context's selected bitmap,
// or a surface such as a window's), the selected pen, brush and font, the text
// state, the current position and the clip. Coordinates given to the calls are
// logical; origin maps them onto the target's pixels. The system clip (a
// window's visible or invalid area) and the caller's clip are kept in target
// pixels and combine with the target's bounds into the effective clip.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Bitmap.h"
#include "GdiObject.h"
#include "hdk/Region.h"

namespace hdk::gdi {

struct Selection {
  HGDIOBJ handle = nullptr;
  std::shared_ptr<GdiObject> object;
};

class DeviceContext {
 public:
  // A memory context, holding the 1 x 1 monochrome default bitmap.
  static std::shared_ptr<DeviceContext> createMemory();
  // A context drawing straight into a surface (not replaceable by SelectObject).
  static std::shared_ptr<DeviceContext> createOnSurface(std::shared_ptr<Bitmap> surface);
  ~DeviceContext();

  bool isMemory() const { return memory_; }
  Bitmap& target() { return *target_; }
  const std::shared_ptr<Bitmap>& targetPtr() const { return target_; }

  // Returns the previously selected handle of that kind, or null on failure.
  HGDIOBJ select(HGDIOBJ handle, const std::shared_ptr<GdiObject>& object);
  const Selection& current(ObjectType type) const;
  const Pen& pen() const;
  const Brush& brush() const;
  const Font& font() const;

  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backgroundColour = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  POINT origin{0, 0};

  void setSystemClip(std::optional<Region> region);
  // Caller's clip, in target pixels; nullopt means none.
  const std::optional<Region>& userClip() const { return userClip_; }
  void setUserClip(std::optional<Region> region);
  const Region& clip() const { return clip_; }

  // Where a window's text is laid out to stay (target pixels) and whose
  // window it is; unset for bitmaps and the shell's own pictures.
  std::optional<RECT> textArea;
  uintptr_t textOwner = 0;
  // Text that may run past the area on purpose, across or down.
  bool textOverrunAcross = false;
  bool textOverrunDown = false;

  POINT toDevice(int x, int y) const { return POINT{x + origin.x, y + origin.y}; }
  RECT toDevice(const RECT& r) const {
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  }
  RECT toLogical(const RECT& r) const {
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }

 private:
  DeviceContext() = default;
  void recomputeClip();

  bool memory_ = false;
  std::shared_ptr<Bitmap> target_;
  Selection bitmap_;
  Selection pen_;
  Selection brush_;
  Selection font_;
  std::optional<Region> systemClip_;
  std::optional<Region> userClip_;
  Region clip_;
};

}  // namespace hdk::gdi
