/*
 * Shows one help page in a popup window, from parsing the request to ending the message loop.
 * openHelpViewer reads the page, creates the window and stores a Viewer in its user data;
 * viewerProc then turns paint, key, pen and scroll messages into calls on that Viewer. Scroll
 * positions go through the window's scroll information, which limits them to the valid range, and
 * Viewer::top holds what comes back. The page's width depends on whether the window has a scroll
 * bar, so layout and bar are settled together before a topic is looked up. The window owns the
 * Viewer and deletes it when it is destroyed.
 */
#include "HelpViewer.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "HelpPage.h"
#include "ScrollBarDrawing.h"
#include "hdk/DeviceLog.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "win32/files.h"
#include "win32/input.h"
#include "win32/messagebox.h"
#include "win32/notify.h"
#include "win32/paint.h"

namespace hdk::help {
namespace {

constexpr int kLine = 15;  // one step of the arrows and the arrow keys

struct Viewer {
  std::unique_ptr<HelpPage> page;
  int top = 0;  // the page's row at the window's top
};

// Null while the window is still being created and again after WM_DESTROY, so viewerProc has to
// check it.
Viewer* viewerOf(HWND window) { return reinterpret_cast<Viewer*>(GetWindowLongPtrW(window, GWL_USERDATA)); }

// A successful read of 0 bytes is the end of the file; a failed read discards what was collected,
// so half a page is not shown. An empty file gives an empty string, not none.
std::optional<std::string> readPage(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return text;
}

RECT clientOf(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return client;
}

// Asks the window's style each time, because SetScrollInfo adds or removes the bar as the page
// outgrows or fits the window.
bool scrolls(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0; }

// The page's part of the window: all of it but the scroll bar's strip.
RECT pageArea(HWND window) {
  RECT area = clientOf(window);
  // The bar's strip lies inside the client area, so its width has to be taken off by hand.
  if (scrolls(window)) area.right -= GetSystemMetrics(SM_CXVSCROLL);
  return area;
}

// Computed whether or not there is a bar, so callers ask scrolls first.
RECT scrollStrip(HWND window) {
  RECT client = clientOf(window);
  return RECT{client.right - GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom};
}

// The range is inclusive, hence height - 1: a page of 600 rows in a window of 250 has rows 0 to
// 599 and a last position of 599 - 250 + 1 = 350. SetScrollInfo returns the position after
// limiting it, which moves top back when a new layout made the page shorter.
void updateBar(HWND window, Viewer& viewer) {
  const RECT area = pageArea(window);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, viewer.page->height() - 1),
                  static_cast<UINT>(area.bottom - area.top), viewer.top, 0};
  viewer.top = SetScrollInfo(window, SB_VERT, &info, TRUE);
}

// Lays the page out for the window's width; a page longer than the window
// is laid out again beside the scroll bar that it brings.
void layOut(HWND window, Viewer& viewer) {
  const bool hadBar = scrolls(window);
  viewer.page->layOut(pageArea(window).right);
  updateBar(window, viewer);
  // Only one more pass is made, so a page whose length is close to the window's cannot switch the
  // bar on and off without end.
  if (scrolls(window) != hadBar) {
    viewer.page->layOut(pageArea(window).right);
    updateBar(window, viewer);
  }
}

// Callers may pass any row: -15 becomes 0, and a row past the end becomes the last position. Only
// the position is set, so updateBar must have set range and page size before.
void scrollTo(HWND window, Viewer& viewer, int top) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, top, 0};
  viewer.top = SetScrollInfo(window, SB_VERT, &info, TRUE);
  InvalidateRect(window, nullptr, TRUE);
}

void scrollBy(HWND window, Viewer& viewer, int code) {
  // A page step keeps one line of the old view in sight: 250 rows give a step of 235. It is never
  // less than a line, even in a very low window.
  const int page = std::max(kLine, static_cast<int>(pageArea(window).bottom) - kLine);
  switch (code) {
    case SB_LINEUP: scrollTo(window, viewer, viewer.top - kLine); break;
    case SB_LINEDOWN: scrollTo(window, viewer, viewer.top + kLine); break;
    case SB_PAGEUP: scrollTo(window, viewer, viewer.top - page); break;
    case SB_PAGEDOWN: scrollTo(window, viewer, viewer.top + page); break;
    case SB_TOP: scrollTo(window, viewer, 0); break;
    // The page's height is past the last position on purpose; scrollTo limits it.
    case SB_BOTTOM: scrollTo(window, viewer, viewer.page->height()); break;
    default: break;
  }
}

// An unknown topic leaves the position alone and returns false, which openHelpViewer uses for its
// log line.
bool goToTopic(HWND window, Viewer& viewer, std::string_view topic) {
  auto top = viewer.page->anchorTop(topic);
  if (top) scrollTo(window, viewer, *top);
  return top.has_value();
}

void paint(HWND window, Viewer& viewer) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  const RECT area = pageArea(window);
  // The background is filled here because WM_ERASEBKGND is answered without erasing. Without this,
  // words of the previous position would remain after scrolling.
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  viewer.page->draw(dc, viewer.top, area);
  if (scrolls(window)) hdk::user::commctrl::drawVerticalScrollBar(window, dc, scrollStrip(window));
  EndPaint(window, &ps);
}

LRESULT viewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Viewer* viewer = viewerOf(window);
  switch (message) {
    case WM_PAINT:
      if (!viewer) break;
      paint(window, *viewer);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_VSCROLL:
      if (viewer) scrollBy(window, *viewer, LOWORD(wParam));
      return 0;
    case WM_KEYDOWN:
      if (!viewer) break;
      switch (wParam) {
        case VK_UP: scrollBy(window, *viewer, SB_LINEUP); return 0;
        case VK_DOWN: scrollBy(window, *viewer, SB_LINEDOWN); return 0;
        case VK_PRIOR: scrollBy(window, *viewer, SB_PAGEUP); return 0;
        case VK_NEXT: case VK_SPACE: scrollBy(window, *viewer, SB_PAGEDOWN); return 0;
        case VK_HOME: scrollBy(window, *viewer, SB_TOP); return 0;
        case VK_END: scrollBy(window, *viewer, SB_BOTTOM); return 0;
        // Posted rather than sent, so the window is destroyed only after this key message has been
        // handled.
        case VK_RETURN: case VK_ESCAPE: PostMessageW(window, WM_COMMAND, IDOK, 0); return 0;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN: {
      if (!viewer) break;
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Taps on the bar arrive as ordinary client taps and must be sorted out before the page sees
      // them.
      if (scrolls(window) && p.x >= pageArea(window).right) {
        const int code = hdk::user::commctrl::verticalScrollCode(window, scrollStrip(window), p);
        if (code != SB_THUMBPOSITION) scrollBy(window, *viewer, code);
        return 0;
      }
      // The window's row plus top is the page's row: a tap at 40 with top at 120 asks for row 160.
      // The page does not scroll sideways, so x stays as it is.
      if (auto topic = viewer->page->tap(p.x, p.y + viewer->top)) goToTopic(window, *viewer, *topic);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      delete viewer;
      // Cleared after the delete, because messages still follow WM_DESTROY and must find null
      // instead of a freed Viewer.
      SetWindowLongPtrW(window, GWL_USERDATA, 0);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Trims spaces, then drops quotes only when they enclose the whole text, then splits at the first
// '#'. "\Help\test.htm#Second" in quotes gives page \Help\test.htm and topic Second; without a '#'
// the topic stays empty.
HelpRequest parseHelpRequest(std::u16string_view commandLine) {
  size_t first = commandLine.find_first_not_of(u' ');
  size_t last = commandLine.find_last_not_of(u' ');
  std::u16string_view text =
      first == std::u16string_view::npos ? std::u16string_view() : commandLine.substr(first, last - first + 1);
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
  HelpRequest request;
  const size_t hash = text.find(u'#');
  request.page = std::u16string(text.substr(0, hash));
  if (hash != std::u16string_view::npos) request.topic = toUtf8(text.substr(hash + 1));
  return request;
}

HWND openHelpViewer(std::u16string_view commandLine) {
  const HelpRequest request = parseHelpRequest(commandLine);
  std::optional<std::string> html = request.page.empty() ? std::nullopt : readPage(request.page);
  if (!html) {
    const std::u16string text = u"The help page " + request.page + u" cannot be opened.";
    MessageBoxW(nullptr, text.c_str(), u"Help", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // Registered once per process and the result kept: after a failure, later calls return null
  // without trying again.
  static const bool registered = [] {
    WNDCLASSW info{};
    info.lpfnWndProc = viewerProc;
    info.lpszClassName = kHelpViewerClass;
    return RegisterClassW(&info) != 0;
  }();
  if (!registered) return nullptr;

  const int top = GetSystemMetrics(SM_CYCAPTION);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN) - top - GetSystemMetrics(SM_CYMENU);
  auto viewer = std::make_unique<Viewer>();
  // Laid out at full width for now; whether a scroll bar takes some of it is known only once the
  // window exists.
  viewer->page = std::make_unique<HelpPage>(*html, width);
  std::u16string title = viewer->page->title();
  if (title.empty()) title = u"Help";
  HWND window = CreateWindowExW(WS_EX_CAPTIONOKBTN, kHelpViewerClass, title.c_str(), WS_POPUP, 0, top, width, height,
                                nullptr, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  // Taken before release, which leaves the unique_ptr empty. Until that point a failure frees the
  // page by itself.
  Viewer& shown = *viewer;
  SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(viewer.release()));
  // Must come before goToTopic: the anchor's row depends on the final width, and scrolling needs
  // the range set here.
  layOut(window, shown);
  // The handheld's log says which part of which page is shown.
  const bool atTopic = goToTopic(window, shown, request.topic);
  appendDeviceLog("Help", u"shows " + (atTopic ? fromUtf8(request.topic) : std::u16string(u"the top")) + u" of " +
                              request.page);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  UpdateWindow(window);
  return window;
}

int runHelpViewer(std::u16string_view commandLine) {
  if (!openHelpViewer(commandLine)) return 1;
  MSG message;
  // 0 means the quit message and -1 an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace hdk::help
