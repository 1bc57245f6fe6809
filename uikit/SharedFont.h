// A font shared by every instance of one class in a program or module: made
// from the platform's system font by the first instance, deleted with the
// last. Instances are counted, not locked: user-interface thread only.
#pragma once

#include "afx/Gdi.h"

class SharedFont {
 public:
  constexpr SharedFont(LONG height, LONG weight, BYTE quality) : m_height(height), m_weight(weight), m_quality(quality) {}

  void Acquire();
  void Release();
  HFONT Handle() const { return m_font ? static_cast<HFONT>(*m_font) : nullptr; }
  int Users() const { return m_users; }

 private:
  const LONG m_height;
  const LONG m_weight;   // 0: the system font's own
  const BYTE m_quality;  // 0: the system font's own
  CFont* m_font = nullptr;
  int m_users = 0;
};
