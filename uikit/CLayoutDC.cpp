#include "CLayoutDC.h"

#include "afx/CWnd.h"

CLayoutDC::CLayoutDC(CWnd* window) : CClientDC(window) {
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(window->SendMessage(WM_GETFONT));
  m_previousFont = ::SelectObject(m_hDC, font ? font : GetStockObject(SYSTEM_FONT));
}

CLayoutDC::~CLayoutDC() { ::SelectObject(m_hDC, m_previousFont); }
