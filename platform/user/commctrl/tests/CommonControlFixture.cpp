/*
 * Gives each test a popup window to hold its controls and records what they tell it. The window
 * procedure sorts WM_NOTIFY, scroll messages and WM_COMMAND into lists, and a test can set an
 * answer for a notification code or a hook for other messages. The lists are static and shared by
 * the tests, so SetUp empties them before it makes the window. Controls are then added as children
 * of that window.
 */
#include "CommonControlFixture.h"

namespace hdk::testing {

LRESULT CommonControlFixture::host(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    Notification n{hdr->code, -1, 0, 0, 0, 0, 0, {}, false, -1};
    switch (hdr->code) {
      case LVN_ITEMCHANGING:
      case LVN_ITEMCHANGED:
      case LVN_INSERTITEM:
      case LVN_DELETEITEM:
      case LVN_COLUMNCLICK: {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(hdr);
        n.item = lv->iItem;
        n.subItem = lv->iSubItem;
        n.oldState = lv->uOldState;
        n.newState = lv->uNewState;
        n.changed = lv->uChanged;
        n.data = lv->lParam;
        break;
      }
      case NM_CLICK:
      case NM_DBLCLK:
      case LVN_ITEMACTIVATE: {
        auto* activate = reinterpret_cast<NMITEMACTIVATE*>(hdr);
        n.item = activate->iItem;
        n.subItem = activate->iSubItem;
        break;
      }
      case LVN_KEYDOWN:
        n.item = reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey;
        break;
      case LVN_BEGINLABELEDITW:
      case LVN_ENDLABELEDITW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
        n.item = info->item.iItem;
        // A null pszText after editing means the edit was cancelled, which hasText keeps apart
        // from text left empty.
        n.hasText = info->item.pszText != nullptr;
        if (n.hasText) n.text = info->item.pszText;
        break;
      }
      case HDN_BEGINTRACKW:
      case HDN_ENDTRACKW:
      case HDN_TRACKW:
      case HDN_DIVIDERDBLCLICKW:
      case HDN_ITEMCHANGEDW: {
        auto* header = reinterpret_cast<NMHEADERW*>(hdr);
        n.item = header->iItem;
        if (header->pitem && (header->pitem->mask & HDI_WIDTH)) n.width = header->pitem->cxy;
        break;
      }
      case UDN_DELTAPOS: {
        auto* upDown = reinterpret_cast<NMUPDOWN*>(hdr);
        n.item = upDown->iPos;
        n.subItem = upDown->iDelta;
        break;
      }
      case DTN_DATETIMECHANGE: {
        auto* change = reinterpret_cast<NMDATETIMECHANGE*>(hdr);
        n.item = static_cast<int>(change->dwFlags);
        // Date and time are packed as decimal digits, which makes them easy to compare: 14:07
        // gives width 1407.
        n.data = change->st.wYear * 10000 + change->st.wMonth * 100 + change->st.wDay;
        n.width = change->st.wHour * 100 + change->st.wMinute;
        break;
      }
      default:
        break;
    }
    notifications.push_back(n);
    // Recorded before the answer is sought, so a refused step is listed too. The callback gets the
    // header that came with the message, and its result is the reply; without a callback the reply
    // is 0.
    auto answer = answers.find(hdr->code);
    return answer == answers.end() ? 0 : answer->second(hdr);
  }
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    scrolls.push_back({message, LOWORD(wParam), static_cast<short>(HIWORD(wParam)), reinterpret_cast<HWND>(lParam)});
    return 0;
  }
  if (message == WM_COMMAND) {
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  if (other) {
    // A result of 0 counts as not handled and falls through to DefWindowProcW.
    if (LRESULT result = other(message, wParam, lParam)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void CommonControlFixture::SetUp() {
  notifications.clear();
  scrolls.clear();
  commands.clear();
  answers.clear();
  other = nullptr;
  InitCommonControls();
  WNDCLASSW info{};
  info.lpfnWndProc = host;
  info.lpszClassName = u"CommonControlHost";
  // The result is not checked: TearDown leaves the class registered, so later tests in the same
  // process register it again.
  RegisterClassW(&info);
  host_ = CreateWindowExW(0, u"CommonControlHost", u"Host", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_NE(host_, nullptr);
  HandheldDriver::pump();
}

void CommonControlFixture::TearDown() {
  // The hook and answers stay while DestroyWindow sends its last messages, then go so that none
  // outlives its test.
  if (host_ && IsWindow(host_)) DestroyWindow(host_);
  other = nullptr;
  answers.clear();
}

HWND CommonControlFixture::make(LPCWSTR className, DWORD style, int x, int y, int width, int height, int id,
                                LPCWSTR text) {
  // For a child window the menu argument is its id, which WM_COMMAND returns in the low word.
  HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, host_,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  HandheldDriver::pump();
  return control;
}

bool CommonControlFixture::tapAt(HWND control, int x, int y) {
  POINT p{x, y};
  ClientToScreen(control, &p);
  return HandheldDriver::tap(p.x, p.y);
}

}  // namespace hdk::testing
