// How a ticker's lines move: one train of lines sideways, or one line at a
// time rising from the bottom. The ticker asks the strategy, line by line,
// which line to draw where, and steps it on its timer.
#pragma once

#include "win32/windef.h"

class CTickerScroll {
 public:
  virtual ~CTickerScroll() = default;
  // Another line is to be drawn in this pass, after one `width` wide.
  virtual bool NextLine(int width) = 0;
  // The next interval in ms, 0 to stand still, -1 at the end of a cycle.
  virtual int Step() = 0;
  // Begins a cycle; the first interval.
  virtual int Start(int lineCount, const RECT& rect, int firstWidth) = 0;
  virtual int GetCurrentLine() = 0;
  virtual int GetX(int width) = 0;
  virtual int GetY() = 0;
  virtual RECT GetClipRect() = 0;
};

// The lines as one train from left to right, 10 pixels apart, moving 2
// pixels left every 50 ms.
class CHorzTickerScroll : public CTickerScroll {
 public:
  explicit CHorzTickerScroll(bool centred) : m_bCentred(centred) {}
  bool NextLine(int width) override;
  int Step() override;
  int Start(int lineCount, const RECT& rect, int firstWidth) override;
  int GetCurrentLine() override { return m_nCursorLine; }
  int GetX(int) override { return m_nCursorX; }
  int GetY() override { return m_rect.top; }
  RECT GetClipRect() override { return m_rect; }

  static constexpr int kGap = 10;
  static constexpr int kStep = 2;
  static constexpr int kInterval = 50;

 private:
  bool m_bCentred;
  RECT m_rect{};
  int m_nCount = 0;
  int m_nFirst = 0;
  int m_nFirstX = 0;
  int m_nFirstAdvance = 0;
  int m_nCursorLine = 0;
  int m_nCursorX = 0;
};

// One line at a time at the top; the next rises from the bottom edge over
// it, 1 pixel every 45 ms, then stays for 2000 ms.
class CVertTickerScroll : public CTickerScroll {
 public:
  explicit CVertTickerScroll(bool centred) : m_bCentred(centred) {}
  bool NextLine(int width) override;
  int Step() override;
  int Start(int lineCount, const RECT& rect, int firstWidth) override;
  int GetCurrentLine() override { return m_nCursor; }
  int GetX(int width) override;
  int GetY() override { return m_clip.top; }
  RECT GetClipRect() override { return m_clip; }

  static constexpr int kRiseInterval = 45;
  static constexpr int kPause = 2000;

 private:
  bool m_bCentred;
  RECT m_rect{};
  RECT m_clip{};
  int m_nFirst = 0;
  int m_nCursor = 0;
  int m_nCount = 0;
  int m_nY = 0;
  bool m_bFirstCycle = true;
};
