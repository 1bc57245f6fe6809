/*
 * Turns marked-up window text into plain and link runs, cuts the runs into words and wraps those
 * over lines in a small child window. The window text is the whole state: painting and measuring
 * both start from it and go through the same parsing and layout, so at equal widths they break
 * lines at the same words. The window is created with no size, so its owner asks for the height at
 * a chosen width and then sizes it.
 */
#include "SheetLink.h"

#include <mutex>

#include "win32/gdi.h"
#include "win32/paint.h"
#include "win32/user.h"

namespace hdk::user::controls {
namespace {

constexpr const char16_t* kLinkClass = u"SheetLink";
constexpr COLORREF kLinkColour = RGB(0, 0, 255);

// One word (with the blank after it) and whether it belongs to a link.
struct Word {
  std::u16string text;
  bool link;
};

// "Go to " followed by the link "my page" gives "Go ", "to ", "my ", "page". The end of a run also
// ends a word, so a line may break between text and a link that touch.
std::vector<Word> wordsOf(const std::vector<LinkRun>& runs) {
  std::vector<Word> words;
  for (const LinkRun& run : runs) {
    size_t start = 0;
    while (start < run.text.size()) {
      size_t blank = run.text.find(u' ', start);
      size_t end = blank == std::u16string::npos ? run.text.size() : blank + 1;
      words.push_back({run.text.substr(start, end - start), run.link});
      start = end;
    }
  }
  return words;
}

// Made on the first call and shared by all links from then on, so callers must not delete it.
HFONT linkFont() {
  static HFONT font = [] {
    LOGFONTW face{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof face, &face);
    face.lfUnderline = TRUE;
    return CreateFontIndirectW(&face);
  }();
  return font;
}

std::u16string textOf(HWND link) {
  const int length = GetWindowTextLengthW(link);
  // The extra unit takes the closing zero GetWindowTextW writes; the resize below drops it again.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(link, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Lays the words out from left to right, wrapping before a word that would
// pass `width`; `place` is told each word's position. The lines used.
template <typename Place>
int layOut(HDC dc, const std::vector<Word>& words, int width, Place place) {
  // Read before a word's font is selected, so the line height is that of the font the caller
  // selected; both callers select the system font first.
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int x = 0, line = 0;
  for (const Word& word : words) {
    // Selected before `place` runs, so a word is drawn in the font it was measured in. The last
    // font stays selected and the caller restores its own.
    SelectObject(dc, word.link ? linkFont() : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, word.text.c_str(), static_cast<int>(word.text.size()), &size);
    if (x > 0 && x + size.cx > width) {
      x = 0;
      ++line;
    }
    place(word, x, line * metrics.tmHeight);
    x += size.cx;
  }
  return words.empty() ? 0 : line + 1;
}

LRESULT linkProcedure(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(link, &ps);
    RECT client;
    GetClientRect(link, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_STATIC));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    layOut(dc, wordsOf(linkRuns(textOf(link))), client.right, [&](const Word& word, int x, int y) {
      SetTextColor(dc, word.link ? kLinkColour : GetSysColor(COLOR_STATICTEXT));
      RECT place{x, y, client.right, client.bottom};
      DrawTextW(dc, word.text.c_str(), static_cast<int>(word.text.size()), &place, DT_SINGLELINE | DT_NOPREFIX);
    });
    SelectObject(dc, old);
    EndPaint(link, &ps);
    return 0;
  }
  // WM_PAINT fills the whole client area, so erasing first would just flicker.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(link, message, wParam, lParam);
}

}  // namespace

// "See <x{Help}> now" gives "See " plain, "Help" as a link and " now" plain; what stands between
// "<" and "{" is dropped.
std::vector<LinkRun> linkRuns(std::u16string_view text) {
  std::vector<LinkRun> runs;
  auto plain = [&](std::u16string_view piece) {
    if (!piece.empty()) runs.push_back({std::u16string(piece), false});
  };
  size_t at = 0;
  for (;;) {
    const size_t open = text.find(u'<', at);
    // A failed search hands npos on to the next step, so one test of `close` covers all three
    // marks.
    const size_t brace = open == std::u16string_view::npos ? open : text.find(u'{', open);
    const size_t close = brace == std::u16string_view::npos ? brace : text.find(u"}>", brace);
    if (close == std::u16string_view::npos) break;
    plain(text.substr(at, open - at));
    runs.push_back({std::u16string(text.substr(brace + 1, close - brace - 1)), true});
    at = close + 2;
  }
  plain(text.substr(at));
  return runs;
}

HWND createSheetLink(HWND sheet, int id, std::u16string_view text, HINSTANCE instance) {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = linkProcedure;
    info.lpszClassName = kLinkClass;
    RegisterClassW(&info);
  });
  // A string_view need not end in a zero, which CreateWindowExW relies on.
  const std::u16string shown(text);
  return CreateWindowExW(0, kLinkClass, shown.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, sheet,
                         reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), instance, nullptr);
}

// Three lines of a font 16 high give 48; empty text gives 0.
int sheetLinkHeight(HWND link, int width) {
  HDC dc = GetDC(link);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int lines = layOut(dc, wordsOf(linkRuns(textOf(link))), width, [](const Word&, int, int) {});
  SelectObject(dc, old);
  ReleaseDC(link, dc);
  return lines * metrics.tmHeight;
}

}  // namespace hdk::user::controls
