// The drawing objects behind the handles: pens, brushes, fonts, regions and
// bitmaps (Bitmap.h). Each knows its type, whether it is a stock object (never
// deleted) and how many device contexts hold it selected (such an object
// cannot be deleted, as on the handheld).
#pragma once

#include <atomic>

#include "hdk/Region.h"
#include "win32/gdi.h"

namespace hdk::gdi {

enum class ObjectType : DWORD {
  Pen = OBJ_PEN,
  Brush = OBJ_BRUSH,
  Font = OBJ_FONT,
  Bitmap = OBJ_BITMAP,
  Region = OBJ_REGION,
};

class GdiObject {
 public:
  explicit GdiObject(ObjectType type) : type_(type) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  ObjectType type() const { return type_; }
  bool stock = false;
  std::atomic<int> selections{0};

 private:
  ObjectType type_;
};

class Pen : public GdiObject {
 public:
  Pen(int style, int width, COLORREF colour) : GdiObject(ObjectType::Pen), style(style), width(width), colour(colour) {}
  int style;
  int width;
  COLORREF colour;
};

class Brush : public GdiObject {
 public:
  Brush(UINT style, COLORREF colour) : GdiObject(ObjectType::Brush), style(style), colour(colour) {}
  UINT style;
  COLORREF colour;
};

class Font : public GdiObject {
 public:
  explicit Font(const LOGFONTW& logFont) : GdiObject(ObjectType::Font), logFont(logFont) {}
  LOGFONTW logFont;
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(ObjectType::Region) {}
  Region region;
};

}  // namespace hdk::gdi
