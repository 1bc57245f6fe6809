// A set of pixels made of disjoint rectangles: clip areas and the update
// areas of windows.
#pragma once

#include <vector>

#include "win32/windef.h"

namespace hdk::gdi {

bool isEmptyRect(const RECT& r);
RECT intersectRects(const RECT& a, const RECT& b);

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  bool isEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT bounds() const;
  bool contains(int x, int y) const;
  // 1 NULLREGION, 2 SIMPLEREGION, 3 COMPLEXREGION, as the region calls report.
  int complexity() const;

  void intersect(const RECT& r);
  void intersect(const Region& other);
  void unite(const Region& other);
  void subtract(const RECT& r);
  void subtract(const Region& other);
  void offset(int dx, int dy);

 private:
  std::vector<RECT> rects_;
};

}  // namespace hdk::gdi
