#include "hdk/Region.h"

#include <algorithm>

namespace hdk::gdi {

bool isEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT intersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (isEmptyRect(r)) return RECT{0, 0, 0, 0};
  return r;
}

Region::Region(const RECT& r) {
  if (!isEmptyRect(r)) rects_.push_back(r);
}

RECT Region::bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(int x, int y) const {
  for (const RECT& r : rects_) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

int Region::complexity() const {
  if (rects_.empty()) return 1;
  return rects_.size() == 1 ? 2 : 3;
}

void Region::intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& mine : rects_) {
    RECT i = intersectRects(mine, r);
    if (!isEmptyRect(i)) out.push_back(i);
  }
  rects_ = std::move(out);
}

void Region::intersect(const Region& other) {
  std::vector<RECT> out;
  for (const RECT& mine : rects_) {
    for (const RECT& theirs : other.rects_) {
      RECT i = intersectRects(mine, theirs);
      if (!isEmptyRect(i)) out.push_back(i);
    }
  }
  rects_ = std::move(out);
}

void Region::subtract(const RECT& cut) {
  std::vector<RECT> out;
  for (const RECT& r : rects_) {
    RECT i = intersectRects(r, cut);
    if (isEmptyRect(i)) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces: the bands above and below the cut, then left and right of it.
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
  }
  rects_ = std::move(out);
}

void Region::subtract(const Region& other) {
  for (const RECT& r : other.rects_) subtract(r);
}

void Region::unite(const Region& other) {
  Region extra = other;
  extra.subtract(*this);
  rects_.insert(rects_.end(), extra.rects_.begin(), extra.rects_.end());
}

void Region::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

}  // namespace hdk::gdi
