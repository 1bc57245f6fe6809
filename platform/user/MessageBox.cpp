// MessageBoxW: a modal window of its own on the screen (caption band, icon,
// the text wrapped to the box, a row of buttons), its owner disabled while
// it is up, answered by a tap on a button, Return (the default button) or
// Escape (Cancel, else No). Each box is written to the handheld's log too.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "Dialogs.h"
#include "Focus.h"
#include "hdk/DeviceLog.h"
#include "hdk/DialogTemplate.h"
#include "hdk/MessageBoxes.h"
#include "hdk/Text.h"
#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/input.h"

namespace hdk {
namespace {

std::mutex guard;
MessageBoxResponder& responder() {
  static auto* current = new MessageBoxResponder;
  return *current;
}

MessageBoxResponder currentResponder() {
  std::lock_guard lock(guard);
  return responder();
}

// Places on the box, in pixels.
constexpr int kMargin = 6;        // from the screen's edges
constexpr int kCaptionBand = 20;  // the caption across the box's top
constexpr int kIconSize = 32;
constexpr int kPadding = 8;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 6;

constexpr const char16_t* kBoxClass = u"MessageBox";

void registerBoxClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW boxClass{};
    boxClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      return DefDlgProcW(window, message, wParam, lParam);
    };
    boxClass.cbWndExtra = DLGWINDOWEXTRA;
    boxClass.hbrBackground = GetSysColorBrush(COLOR_STATIC);
    boxClass.lpszClassName = kBoxClass;
    RegisterClassW(&boxClass);
  });
}

// Asked again while the box stays up, a responder that does nothing would
// keep the box up for ever: after this many turns the box is closed.
constexpr int kResponderTurns = 20;

struct Box {
  std::u16string caption;
  UINT type = 0;
  HFONT captionFont = nullptr;
  HFONT signFont = nullptr;  // the icon's sign
};

const std::vector<int>& buttonsOf(UINT type) {
  static const std::vector<int> kButtons[] = {
      {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO},
      {IDRETRY, IDCANCEL}};
  UINT kind = type & MB_TYPEMASK;
  return kind < std::size(kButtons) ? kButtons[kind] : kButtons[0];
}

const char16_t* labelOf(int button) {
  switch (button) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    default: return u"";
  }
}

void fillCircle(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// The icon the style names: a disc with its sign.
void drawIcon(HDC dc, UINT type, HFONT bold) {
  struct Look {
    COLORREF disc;
    COLORREF sign;
    const char16_t* text;
  };
  Look look{};
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: look = {RGB(200, 0, 0), RGB(255, 255, 255), u"X"}; break;
    case MB_ICONQUESTION: look = {RGB(0, 64, 160), RGB(255, 255, 255), u"?"}; break;
    case MB_ICONEXCLAMATION: look = {RGB(255, 208, 0), RGB(0, 0, 0), u"!"}; break;
    case MB_ICONASTERISK: look = {RGB(0, 64, 160), RGB(255, 255, 255), u"i"}; break;
    default: return;
  }
  RECT disc{kPadding, kCaptionBand + kPadding, kPadding + kIconSize, kCaptionBand + kPadding + kIconSize};
  fillCircle(dc, disc, look.disc);
  HGDIOBJ old = SelectObject(dc, bold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.sign);
  DrawTextW(dc, look.text, -1, &disc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

void paint(HWND window, const Box& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  // The caption band, then a frame round the whole box.
  RECT band{0, 0, client.right, kCaptionBand};
  HBRUSH bandBrush = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
  FillRect(dc, &band, bandBrush);
  DeleteObject(bandBrush);
  HGDIOBJ oldFont = SelectObject(dc, box.captionFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT captionText{kPadding, 0, client.right - kPadding, kCaptionBand};
  DrawTextW(dc, box.caption.c_str(), -1, &captionText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  const RECT edges[] = {{0, 0, client.right, 1},
                        {0, client.bottom - 1, client.right, client.bottom},
                        {0, 0, 1, client.bottom},
                        {client.right - 1, 0, client.right, client.bottom}};
  for (const RECT& edge : edges) FillRect(dc, &edge, frame);
  DeleteObject(frame);
  drawIcon(dc, box.type, box.signFont);
  EndPaint(window, &ps);
}

Box* boxOf(HWND window) { return reinterpret_cast<Box*>(GetWindowLongPtrW(window, DWLP_USER)); }

INT_PTR boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      return FALSE;  // the focus is set when the buttons are made
    case WM_PAINT:
      if (Box* box = boxOf(window)) {
        paint(window, *box);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND: {
      Box* box = boxOf(window);
      if (!box) return FALSE;
      int id = LOWORD(wParam);
      // Escape (and a close) comes as IDCANCEL, also to a box without Cancel.
      if (id == IDCANCEL && !GetDlgItem(window, IDCANCEL)) id = escapeMessageBoxButton(box->type);
      if (id != 0 && GetDlgItem(window, id)) EndDialog(window, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The owner's top-level window: that is what takes no input while the box is up.
HWND topLevelOf(HWND window) {
  while (window && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

// Makes the box: hidden, laid out for its text, its buttons in a row at its foot.
HWND makeBox(const MessageBoxRequest& request, HWND owner, Box& box) {
  DialogTemplate frame;
  frame.style = WS_POPUP | DS_SETFONT | DS_MODALFRAME;
  frame.pointSize = 8;
  frame.fontFace = u"Tahoma";
  frame.caption = request.caption;
  registerBoxClass();
  HWND window = user::createDialog(frame, nullptr, owner, boxProcedure, reinterpret_cast<LPARAM>(&box), kBoxClass);
  if (!window) return nullptr;
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  box.captionFont = CreateFontIndirectW(&lf);
  lf.lfHeight = -22;
  box.signFont = CreateFontIndirectW(&lf);

  const int width = GetSystemMetrics(SM_CXSCREEN) - 2 * kMargin;
  const bool icon = (request.type & MB_ICONMASK) != 0;
  const int textLeft = icon ? 2 * kPadding + kIconSize : kPadding;
  RECT text{0, 0, width - textLeft - kPadding, 0};
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, request.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  const int textHeight = std::max<int>(text.bottom, icon ? kIconSize : 0);
  const int buttonsTop = kCaptionBand + kPadding + textHeight + kPadding;
  // The task bar above and the menu bar below stay in sight.
  const int top = GetSystemMetrics(SM_CYCAPTION);
  const int room = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU) - top;
  const int height = std::min(buttonsTop + kButtonHeight + kPadding, room);
  const int y = top + std::max(0, (room - height) / 2);
  MoveWindow(window, kMargin, y, width, height, FALSE);

  HWND textControl = CreateWindowExW(0, u"Static", request.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                     textLeft, kCaptionBand + kPadding, width - textLeft - kPadding,
                                     std::min<int>(text.bottom, height - kCaptionBand - kPadding - kButtonHeight - 2 * kPadding),
                                     window, reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xFFFF)), nullptr, nullptr);
  SendMessageW(textControl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  const std::vector<int>& buttons = buttonsOf(request.type);
  const int defaultButton = defaultMessageBoxButton(request.type);
  const int row = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
  int x = (width - row) / 2;
  HWND focus = nullptr;
  for (int id : buttons) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = CreateWindowExW(0, u"Button", labelOf(id), style, x, height - kPadding - kButtonHeight, kButtonWidth,
                                  kButtonHeight, window, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                                  nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (id == defaultButton) focus = button;
    x += kButtonWidth + kButtonGap;
  }
  SendMessageW(window, DM_SETDEFID, static_cast<WPARAM>(defaultButton), 0);
  if (auto state = user::dialogState(window)) state->lastFocus = focus;
  return window;
}

}  // namespace

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder next) {
  std::lock_guard lock(guard);
  MessageBoxResponder previous = std::move(responder());
  responder() = std::move(next);
  return previous;
}

int defaultMessageBoxButton(UINT type) {
  const auto& buttons = buttonsOf(type);
  size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

int escapeMessageBoxButton(UINT type) {
  const auto& buttons = buttonsOf(type);
  for (int wanted : {IDCANCEL, IDNO}) {
    if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end()) return wanted;
  }
  return buttons.size() == 1 ? buttons[0] : 0;
}

std::u16string messageBoxButtonLabel(int button) { return labelOf(button); }

}  // namespace hdk

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  hdk::MessageBoxRequest request{owner, text ? text : u"", caption ? caption : u"Error", type};
  hdk::appendDeviceLog("message box", request.caption + u": " + request.text);

  HWND top = hdk::topLevelOf(owner);
  if (top && !IsWindow(top)) top = nullptr;
  bool ownerWasEnabled = top && IsWindowEnabled(top);
  if (ownerWasEnabled) EnableWindow(top, FALSE);
  hdk::Box box;
  box.caption = request.caption;
  box.type = type;
  HWND window = hdk::makeBox(request, top, box);
  if (!window) {
    DeleteObject(box.captionFont);
    DeleteObject(box.signFont);
    if (ownerWasEnabled) EnableWindow(top, TRUE);
    return 0;
  }
  request.box = window;
  auto state = hdk::user::dialogState(window);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  hdk::user::cancelModesForBox(window);
  ShowWindow(window, SW_SHOW);
  // A box is there to be answered: it comes to the front even when its
  // program does not have it.
  SetForegroundWindow(window);
  if (state->lastFocus) SetFocus(state->lastFocus);

  int turns = 0;
  MSG message;
  while (!state->ended && IsWindow(window)) {
    // A test's responder takes its turn whenever the box waits for input.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (hdk::MessageBoxResponder responder = hdk::currentResponder()) {
        if (++turns > hdk::kResponderTurns) {
          std::fprintf(stderr, "message box left unanswered: %s\n", hdk::toUtf8(request.text).c_str());
          EndDialog(window, 0);
          break;
        }
        responder(request);
        continue;
      }
      if (const char* program = std::getenv("HDK_MESSAGEBOX_FAIL_IN");
          program && std::string_view(program) == program_invocation_short_name) {
        std::fprintf(stderr, "unexpected message box: %s: %s\n", hdk::toUtf8(request.caption).c_str(),
                     hdk::toUtf8(request.text).c_str());
        std::abort();
      }
    }
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (!got) {
      // The program is ending: leave the quit for its own loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (ownerWasEnabled) EnableWindow(top, TRUE);
  int result = state->ended ? static_cast<int>(state->result) : 0;
  if (IsWindow(window)) DestroyWindow(window);
  DeleteObject(box.captionFont);
  DeleteObject(box.signFont);
  return result;
}
