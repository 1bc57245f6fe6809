// Received cell-broadcast messages shown as text lines that scroll through a
// rectangle of a window, sideways or upwards. A timer without a window moves
// them; the window draws them from its own painting with Draw. The lines
// come from the module's current line source at the start of each cycle.
//
// One ticker animates per program or module at a time: the most recently
// constructed one, which the timer finds through the current-ticker pointer.
#pragma once

#include <memory>
#include <vector>

#include "CTickerScroll.h"
#include "afx/CString.h"
#include "afx/CWnd.h"
#include "afx/Gdi.h"

class CTicker;

class CTickerLineSource {
 public:
  virtual ~CTickerLineSource() = default;
  // Sets the ticker's line count and lines.
  virtual void FillTicker(CTicker* ticker) = 0;
};

// The module's current line source (null: no lines).
CTickerLineSource* GetTickerLineSource();
void SetTickerLineSource(CTickerLineSource* source);

class CTicker {
 public:
  enum Direction { kHorizontal = 0, kVertical = 1 };

  // Borrows the font; no timer runs until the first Draw or Restart.
  CTicker(int direction, bool centred, CWnd* owner, const RECT& rect, COLORREF textColour, CFont* font);
  ~CTicker();
  CTicker(const CTicker&) = delete;
  CTicker& operator=(const CTicker&) = delete;

  void SetLineCount(int count);
  void SetLine(int index, LPCWSTR text, bool emphasised);
  void Restart();
  void StopTimer();
  void Draw(CDC* dc);

  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  bool IsRunning() const { return m_nTimer != 0; }
  int GetCurrentInterval() const { return m_nInterval; }

 private:
  struct Line {
    CString text;
    CFont* font;
  };
  static void OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Step();
  void Repaint();

  std::unique_ptr<CTickerScroll> m_strategy;
  CWnd* m_pOwner;
  RECT m_rect;
  COLORREF m_crText;
  CFont m_font;  // the caller's font, attached and detached again
  CFont m_emphasisFont;
  UINT_PTR m_nTimer = 0;
  std::vector<Line> m_lines;
  int m_nInterval = 0;
};

// One cell-broadcast message as one ticker line: "channel (time) text" with
// line breaks as blanks and the text trimmed; empty without a text.
void FormatCbTickerLine(int channel, uint64_t messageTime, LPCWSTR messageText, CString& out);
