/*
 * Paints the label's background, top line and ticker into a memory bitmap and copies that to the
 * window. The ticker is optional: without one, the background and line are still drawn.
 */
#include "CTickerWnd.h"

#include "win32/paint.h"

BEGIN_MESSAGE_MAP(CTickerWnd, CFontLabel)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTickerWnd::~CTickerWnd() { DeleteTicker(); }

void CTickerWnd::MakeTicker(int direction, const CRect& rect, COLORREF textColour) {
  // The old ticker goes first: a ticker becomes the program's animated one
  // when it is made.
  m_ticker.reset();
  m_ticker = std::make_unique<CTicker>(direction, false, this, rect, textColour, GetFont());
  m_direction = direction;
}

void CTickerWnd::DeleteTicker() { m_ticker.reset(); }

void CTickerWnd::OnPaint() {
  PAINTSTRUCT paint{};
  HDC hdc = ::BeginPaint(m_hWnd, &paint);
  CDC* screen = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  // If either creation fails nothing is drawn, but EndPaint must still close the BeginPaint above.
  if (memory.CreateCompatibleDC(screen) && bitmap.CreateCompatibleBitmap(screen, client.Width(), client.Height())) {
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, BackgroundColour());
    memory.MoveTo(0, 0);
    memory.LineTo(client.right, 0);
    if (m_ticker) m_ticker->Draw(&memory);
    screen->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, and GDI cannot delete a bitmap that is still
    // selected.
    memory.SelectObject(old);
  }
  ::EndPaint(m_hWnd, &paint);
}
