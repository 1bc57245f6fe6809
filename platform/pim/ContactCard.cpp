/*
 * Builds a pop-up window with a row of two static texts for each label and value, and shows it
 * once all rows are in place. The window class is registered on the first call only. The call
 * returns without waiting for the user: from then on the window procedure fills the background and
 * destroys the window on OK, so the calling thread has to go on dispatching messages.
 */
#include "ContactCard.h"

#include <mutex>

#include "hdk/TitleBar.h"
#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/paint.h"

namespace hdk::pim {
namespace {

constexpr const char16_t* kCardClass = u"ContactCard";
constexpr int kLineHeight = 18;
constexpr int kLabelWidth = 70;

LRESULT cardProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Nonzero tells the system that no erasing is needed, since WM_PAINT fills the whole client
      // area.
      return 1;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND addLine(HWND card, const std::u16string& text, int x, int y, int width) {
  // SS_NOPREFIX keeps an ampersand in a name, as in "A & B", from turning into an underline.
  HWND line = CreateWindowExW(0, u"Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, x, y, width,
                              kLineHeight, card, nullptr, nullptr, nullptr);
  SendMessageW(line, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
  return line;
}

}  // namespace

HWND showContactCard(const std::u16string& title, const std::vector<std::pair<std::u16string, std::u16string>>& lines) {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = cardProcedure;
    info.lpszClassName = kCardClass;
    RegisterClassW(&info);
  });
  const int top = GetSystemMetrics(SM_CYCAPTION);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN) - top - GetSystemMetrics(SM_CYMENU);
  HWND card = CreateWindowExW(WS_EX_CAPTIONOKBTN, kCardClass, title.c_str(), WS_POPUP, 0, top, width, height, nullptr,
                              nullptr, nullptr, nullptr);
  if (!card) return nullptr;
  int y = 6;
  for (const auto& [label, value] : lines) {
    addLine(card, label, 4, y, kLabelWidth);
    // The value starts at x = 4 + 70 = 74 and is width - 78 wide, which leaves 4 pixels free on
    // the right.
    addLine(card, value, 4 + kLabelWidth, y, width - kLabelWidth - 8);
    y += kLineHeight;
  }
  ShowWindow(card, SW_SHOW);
  SetForegroundWindow(card);
  return card;
}

}  // namespace hdk::pim
