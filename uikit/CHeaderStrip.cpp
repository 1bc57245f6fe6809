#include "CHeaderStrip.h"

namespace {
constexpr int kStripHeight = 24;
}

BEGIN_MESSAGE_MAP(CHeaderStrip, CBoldFontLabel)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CHeaderStrip::PreSubclassWindow() {
  CBoldFontLabel::PreSubclassWindow();
  CRect parent;
  GetParent()->GetClientRect(&parent);
  SetWindowPos(nullptr, parent.left, parent.top, parent.Width(), kStripHeight, SWP_NOZORDER | SWP_NOREDRAW);
}

void CHeaderStrip::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_STATIC));

  HGDIOBJ previous = SelectObject(dc, ClassFont() ? ClassFont() : GetStockObject(SYSTEM_FONT));
  dc.SetTextColor(GetSysColor(COLOR_ACTIVECAPTION));
  dc.SetBkMode(TRANSPARENT);
  CString text;
  GetWindowText(text);
  CRect textRect = client;
  textRect.left = 8;
  textRect.top = 5;
  dc.DrawText(text, &textRect, 0);
  SelectObject(dc, previous);

  dc.MoveTo(0, kStripHeight - 1);
  dc.LineTo(client.right + 1, kStripHeight - 1);
}
