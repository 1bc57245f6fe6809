/*
 * Animates text lines through a window rectangle, with a strategy object deciding position,
 * clipping and timing. Restart asks the current line source to fill the lines and starts a timer;
 * each tick runs Step, which advances the strategy and repaints the owner, whose painting calls
 * Draw. A Draw that finds no timer calls Restart first, so a source set later is picked up at the
 * next paint.
 */
#include "CTicker.h"

#include <new>

#include "TimeFormat.h"
#include "win32/strings.h"

namespace {

// One per program or module (the kit is linked into each).
CTicker* currentTicker = nullptr;
CTickerLineSource* currentLineSource = nullptr;

constexpr UINT_PTR kTickerTimer = 1;

}  // namespace

CTickerLineSource* GetTickerLineSource() { return currentLineSource; }
void SetTickerLineSource(CTickerLineSource* source) { currentLineSource = source; }

CTicker::CTicker(int direction, bool centred, CWnd* owner, const RECT& rect, COLORREF textColour, CFont* font)
    : m_pOwner(owner), m_rect(rect), m_crText(textColour) {
  if (direction == kHorizontal) {
    m_strategy = std::make_unique<CHorzTickerScroll>(centred);
  } else {
    m_strategy = std::make_unique<CVertTickerScroll>(centred);
  }
  if (font && font->m_hObject) {
    m_font.Attach(font->m_hObject);
    LOGFONTW description{};
    m_font.GetLogFont(&description);
    // Emphasis is the opposite weight, so it shows against either kind of font: 400 becomes bold,
    // 700 becomes normal.
    description.lfWeight = description.lfWeight < 600 ? FW_BOLD : FW_NORMAL;
    m_emphasisFont.CreateFontIndirect(&description);
  }
  currentTicker = this;
}

CTicker::~CTicker() {
  StopTimer();
  // A ticker that goes while it is still the current one must not be
  // reached by a timer that another ticker starts later.
  if (currentTicker == this) currentTicker = nullptr;
  // The font handle belongs to the caller; without Detach, m_font's destructor would delete it.
  m_font.Detach();
}

void CTicker::SetLineCount(int count) {
  m_lines.clear();
  if (count <= 0) return;
  try {
    m_lines.assign(static_cast<size_t>(count), Line{CString(), &m_font});
  } catch (const std::bad_alloc&) {
    m_lines.clear();
  }
}

void CTicker::SetLine(int index, LPCWSTR text, bool emphasised) {
  if (index < 0 || index >= GetLineCount()) return;
  Line& line = m_lines[static_cast<size_t>(index)];
  line.text = text;
  // Emphasis is only added here; SetLineCount resets every line to the plain font.
  if (emphasised) line.font = &m_emphasisFont;
}

void CTicker::StopTimer() {
  if (m_nTimer) KillTimer(nullptr, m_nTimer);
  m_nTimer = 0;
}

// The old timer goes first, so each early return leaves the ticker stopped. Lines must be filled
// before Start, which needs their count and the first line's width.
void CTicker::Restart() {
  StopTimer();
  if (!m_strategy || !currentLineSource) return;
  currentLineSource->FillTicker(this);
  if (m_lines.empty()) return;
  int width = 0;
  if (m_pOwner && m_pOwner->m_hWnd) {
    CClientDC dc(m_pOwner);
    CFont* previous = m_font.m_hObject ? dc.SelectObject(&m_font) : nullptr;
    width = dc.GetTextExtent(m_lines[0].text).cx;
    if (previous) dc.SelectObject(previous);
  }
  m_nInterval = m_strategy->Start(GetLineCount(), m_rect, width);
  // Without a window, SetTimer ignores the id passed and returns a new one; KillTimer needs that
  // returned value.
  if (m_nInterval > 0) m_nTimer = SetTimer(nullptr, kTickerTimer, static_cast<UINT>(m_nInterval), OnTimer);
}

void CTicker::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (currentTicker) currentTicker->Step();
}

void CTicker::Step() {
  int interval = m_strategy->Step();
  // A negative interval ends the cycle and fetches fresh lines. A changed one replaces the timer,
  // while 0 leaves it stopped until the next Draw calls Restart.
  if (interval < 0) {
    Restart();
  } else if (interval != m_nInterval) {
    m_nInterval = interval;
    StopTimer();
    if (interval > 0) m_nTimer = SetTimer(nullptr, kTickerTimer, static_cast<UINT>(interval), OnTimer);
  }
  Repaint();
}

void CTicker::Repaint() {
  if (!m_pOwner || !m_pOwner->m_hWnd) return;
  m_pOwner->InvalidateRect(&m_rect, FALSE);
  m_pOwner->UpdateWindow();
}

void CTicker::Draw(CDC* dc) {
  if (!m_strategy) return;
  if (!m_nTimer) Restart();
  COLORREF previousColour = dc->SetTextColor(m_crText);
  int previousMode = dc->SetBkMode(TRANSPARENT);
  HGDIOBJ previousFont = ::GetCurrentObject(dc->m_hDC, OBJ_FONT);
  bool more = true;
  while (more) {
    int index = m_strategy->GetCurrentLine();
    int width = 0;
    // Restart may have left no lines, so the strategy's index is checked; an invalid one draws
    // nothing and reports width 0.
    if (index >= 0 && index < GetLineCount()) {
      const Line& line = m_lines[static_cast<size_t>(index)];
      if (line.font->m_hObject) ::SelectObject(dc->m_hDC, line.font->m_hObject);
      width = dc->GetTextExtent(line.text).cx;
      RECT clip = m_strategy->GetClipRect();
      dc->ExtTextOut(m_strategy->GetX(width), m_strategy->GetY(), ETO_CLIPPED, &clip, line.text);
    }
    more = m_strategy->NextLine(width);
  }
  ::SelectObject(dc->m_hDC, previousFont);
  dc->SetBkMode(previousMode);
  dc->SetTextColor(previousColour);
}

void FormatCbTickerLine(int channel, uint64_t messageTime, LPCWSTR messageText, CString& out) {
  if (!messageText) {
    out = u"";
    return;
  }
  std::u16string text = messageText;
  for (char16_t& unit : text) {
    if (unit == u'\n') unit = u' ';
  }
  for (char16_t& unit : text) {
    if (unit == u'\r') unit = u' ';
  }
  // Trimming follows the replacement so that line breaks at the ends go too: "\r\nHi\r\nall\n"
  // becomes "Hi  all", with two blanks inside. A text of blanks alone leaves just the head.
  size_t first = text.find_first_not_of(u' ');
  size_t last = text.find_last_not_of(u' ');
  text = first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
  // "%d (%s) %s": the text goes after the formatted head, so a long
  // message needs no buffer of a guessed size.
  WCHAR head[64];
  wsprintfW(head, u"%d (%s) ", channel, FormatLocalDateTime(messageTime, false));
  out = CString(head) + CString(text);
}
