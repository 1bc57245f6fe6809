// A small animated icon of the status strip: its 16 x 16 frames from the
// module's resources, the frame shown and its place in the strip.
#pragma once

#include <vector>

#include "win32/gdi.h"
#include "win32/images.h"

class CIconSet {
 public:
  explicit CIconSet(int x) : m_x(x) {}
  ~CIconSet();
  CIconSet(const CIconSet&) = delete;
  CIconSet& operator=(const CIconSet&) = delete;

  // Destroys the old frames, loads the new ones and starts at frame 0.
  void SetIcons(HINSTANCE module, const std::vector<UINT>& ids);
  bool IsAnimated() const { return m_icons.size() > 1; }
  bool IsEmpty() const { return m_icons.empty(); }
  // The next frame, wrapping; false when not animated.
  bool Advance();
  void Draw(HDC dc) const;

 private:
  void Clear();

  std::vector<HICON> m_icons;
  size_t m_frame = 0;
  int m_x;
};
