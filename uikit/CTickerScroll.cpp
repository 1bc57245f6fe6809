/*
 * Works out where ticker lines stand on each timer tick, for a sideways train and for lines rising
 * one by one. Start sets up a cycle, Step moves it by one tick, and NextLine walks a cursor over
 * the lines of one drawing pass. When NextLine returns false it has put the cursor back on the
 * first line, so the same state can be drawn again without a Step.
 */
#include "CTickerScroll.h"

int CHorzTickerScroll::Start(int lineCount, const RECT& rect, int firstWidth) {
  m_rect = rect;
  m_nCount = lineCount;
  int rectWidth = rect.right - rect.left;
  bool standsStill = lineCount <= 1 && firstWidth < rectWidth;
  if (standsStill) {
    m_nFirstX = m_bCentred ? rect.left + (rectWidth - firstWidth) / 2 : rect.left;
  } else {
    m_nFirstX = rect.right - kStep;
  }
  m_nFirstAdvance = firstWidth + kGap;
  m_nFirst = 0;
  m_nCursorLine = 0;
  m_nCursorX = m_nFirstX;
  return standsStill ? 0 : kInterval;
}

int CHorzTickerScroll::Step() {
  // With left 0, a 90 wide line has an advance of 100; at x -102 the next line takes over at -2
  // without a jump.
  if (m_nFirstX + m_nFirstAdvance < m_rect.left) {
    ++m_nFirst;
    m_nFirstX += m_nFirstAdvance;
  }
  m_nFirstX -= kStep;
  m_nCursorLine = m_nFirst;
  m_nCursorX = m_nFirstX;
  return m_nFirst < m_nCount ? kInterval : -1;
}

bool CHorzTickerScroll::NextLine(int width) {
  // The width belongs to the line under the cursor; Step needs the first line's advance to drop
  // it.
  if (m_nCursorLine == m_nFirst) m_nFirstAdvance = width + kGap;
  if (m_nCursorX < m_rect.right && m_nCursorLine < m_nCount) {
    m_nCursorX += width + kGap;
    ++m_nCursorLine;
    return true;
  }
  m_nCursorLine = m_nFirst;
  m_nCursorX = m_nFirstX;
  return false;
}

int CVertTickerScroll::Start(int lineCount, const RECT& rect, int) {
  m_rect = rect;
  m_clip = rect;
  m_nCount = lineCount;
  m_nY = rect.bottom;
  if (lineCount > 1) {
    m_nFirst = m_nCursor = -1;
    int interval = m_bFirstCycle ? kRiseInterval : kPause;
    m_bFirstCycle = false;
    return interval;
  }
  m_nFirst = m_nCursor = 0;
  m_bFirstCycle = true;
  return 0;
}

int CVertTickerScroll::Step() {
  --m_nY;
  int interval = kRiseInterval;
  if (m_nY <= m_rect.top) {
    m_nY = m_rect.bottom;
    ++m_nFirst;
    m_nCursor = m_nFirst;
    interval = m_nFirst < m_nCount ? kPause : -1;
  }
  m_clip = RECT{m_rect.left, m_rect.top, m_rect.right, m_nY};
  return interval;
}

bool CVertTickerScroll::NextLine(int) {
  if (m_nCursor == m_nFirst && m_nFirst + 1 < m_nCount && m_rect.top < m_nY && m_nY < m_rect.bottom) {
    ++m_nCursor;
    m_clip = RECT{m_rect.left, m_nY, m_rect.right, m_rect.bottom};
    return true;
  }
  m_nCursor = m_nFirst;
  m_clip = RECT{m_rect.left, m_rect.top, m_rect.right, m_nY};
  return false;
}

int CVertTickerScroll::GetX(int width) {
  int rectWidth = m_rect.right - m_rect.left;
  return m_bCentred && width < rectWidth ? m_rect.left + (rectWidth - width) / 2 : m_rect.left;
}
