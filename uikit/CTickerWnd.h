// A label that shows a ticker: its lines drawn over the window's background
// with a line along the top. Each paint is made off screen first and copied
// whole, so the moving text does not flicker.
#pragma once

#include <memory>

#include "CFontLabels.h"
#include "CTicker.h"

class CTickerWnd : public CFontLabel {
 public:
  ~CTickerWnd() override;

  // A ticker moving in `direction` (CTicker::kHorizontal or kVertical) is shown.
  bool MovesIn(int direction) const { return m_ticker && m_direction == direction; }
  // Replaces the ticker by a new one over `rect` in `textColour` and the
  // window's font.
  void MakeTicker(int direction, const CRect& rect, COLORREF textColour);
  void DeleteTicker();
  bool HasTicker() const { return m_ticker != nullptr; }
  CTicker* Ticker() const { return m_ticker.get(); }

 protected:
  virtual COLORREF BackgroundColour() const { return GetSysColor(COLOR_WINDOW); }
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CTicker> m_ticker;
  int m_direction = CTicker::kVertical;
};
