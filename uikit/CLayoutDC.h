// A client device context of one window with that window's font selected
// (the system font when it has none), so texts measured with it have the
// window's metrics.
#pragma once

#include "afx/Gdi.h"

class CLayoutDC : public CClientDC {
 public:
  explicit CLayoutDC(CWnd* window);
  ~CLayoutDC() override;
  CLayoutDC(const CLayoutDC&) = delete;
  CLayoutDC& operator=(const CLayoutDC&) = delete;

 private:
  HGDIOBJ m_previousFont;
};
