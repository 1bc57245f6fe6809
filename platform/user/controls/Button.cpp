// Buttons: push (and default), owner-drawn, check boxes, radio buttons and
// group boxes. A tap presses on pen down and clicks on pen up inside; space
// does the same from the keyboard. An owner-drawn button behaves as a push
// button and leaves its face to the parent (WM_DRAWITEM).
#include "Control.h"
#include "win32/notify.h"

namespace hdk::user::controls {
namespace {

struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
};

constexpr int kBoxSize = 12;

UINT kindOf(HWND control) { return styleOf(control) & BS_TYPEMASK; }
bool isPush(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW; }
bool isRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool isCheck(UINT kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

std::u16string textOf(HWND control) {
  int length = GetWindowTextLengthW(control);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// An automatic radio button unchecks the others of its group.
void checkInGroup(HWND control) {
  HWND parent = GetParent(control);
  if (!parent) return;
  for (HWND other = GetNextDlgGroupItem(parent, control, FALSE); other && other != control;
       other = GetNextDlgGroupItem(parent, other, FALSE)) {
    if (kindOf(other) == BS_AUTORADIOBUTTON) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND control, ButtonState& state) {
  UINT kind = kindOf(control);
  if (kind == BS_AUTOCHECKBOX) state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  if (kind == BS_AUTO3STATE) state.check = (state.check + 1) % 3;
  if (kind == BS_AUTORADIOBUTTON) {
    state.check = BST_CHECKED;
    checkInGroup(control);
  }
  InvalidateRect(control, nullptr, TRUE);
  notifyParent(control, BN_CLICKED);
}

void drawPush(HDC dc, const RECT& client, const ButtonState& state, bool isDefault) {
  COLORREF face = GetSysColor(state.pushed ? COLOR_BTNTEXT : COLOR_BTNFACE);
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  drawFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  if (isDefault) {
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    drawFrame(dc, inner, GetSysColor(COLOR_WINDOWFRAME));
  }
  if (state.pushed) SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
}

// The box or circle of a check or radio button, its mark inside.
void drawMark(HDC dc, const RECT& client, UINT kind, UINT check) {
  int top = client.top + (client.bottom - client.top - kBoxSize) / 2;
  RECT box{client.left, top, client.left + kBoxSize, top + kBoxSize};
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (isRadio(kind)) {
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (check == BST_CHECKED) {
      SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (check == BST_CHECKED) {
      POINT tick[] = {{box.left + 2, box.top + 5}, {box.left + 4, box.top + 8}, {box.left + 9, box.top + 2}};
      Polyline(dc, tick, 3);
      POINT tick2[] = {{box.left + 2, box.top + 6}, {box.left + 4, box.top + 9}, {box.left + 9, box.top + 3}};
      Polyline(dc, tick2, 3);
    } else if (check == BST_INDETERMINATE) {
      RECT grey{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
      FillRect(dc, &grey, GetSysColorBrush(COLOR_GRAYTEXT));
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
}

// The parent draws the whole face on every change: the pressed, disabled and
// focused states come with the request.
void drawOwner(HWND control, HDC dc, const ButtonState& state) {
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = (state.pushed ? ODS_SELECTED : 0) | (IsWindowEnabled(control) ? 0 : ODS_DISABLED) |
                   (state.focused ? ODS_FOCUS : 0);
  draw.hwndItem = control;
  draw.hDC = dc;
  GetClientRect(control, &draw.rcItem);
  if (HWND parent = GetParent(control)) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

void paint(HWND control, const ButtonState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  UINT kind = kindOf(control);
  if (kind == BS_OWNERDRAW) {
    drawOwner(control, dc, state);
    EndPaint(control, &ps);
    return;
  }
  HBRUSH background = prepareColours(control, dc, state, isPush(kind) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(control, &client);
  std::u16string text = textOf(control);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  if (isPush(kind)) {
    drawPush(dc, client, state, kind == BS_DEFPUSHBUTTON);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (kind == BS_GROUPBOX) {
    FillRect(dc, &client, background);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT frame{client.left, client.top + extent.cy / 2, client.right, client.bottom};
    drawFrame(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
    RECT label{client.left + 6, client.top, client.left + 10 + extent.cx, client.top + extent.cy};
    FillRect(dc, &label, background);
    label.left += 2;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE);
  } else {
    FillRect(dc, &client, background);
    drawMark(dc, client, kind, state.check);
    RECT label{client.left + kBoxSize + 4, client.top, client.right, client.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_VCENTER | DT_SINGLELINE);
    if (state.focused) {
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      int top = client.top + (client.bottom - client.top - extent.cy) / 2;
      RECT focus{label.left - 1, top - 1, label.left + extent.cx + 1, top + extent.cy + 1};
      drawFrame(dc, focus, GetSysColor(COLOR_WINDOWTEXT));
    }
  }
  EndPaint(control, &ps);
}

void setPushed(HWND control, ButtonState& state, bool pushed) {
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  InvalidateRect(control, nullptr, TRUE);
}

LRESULT handle(HWND control, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; fontMessage(control, state, message, wParam, result)) return result;
  UINT kind = kindOf(control);
  switch (message) {
    case WM_PAINT:
      paint(control, state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      // A disabled button's face is greyed: it is drawn again either way.
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      LRESULT done = DefWindowProcW(control, message, wParam, lParam);
      InvalidateRect(control, nullptr, TRUE);
      return done;
    }
    case WM_GETDLGCODE:
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (isRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind == BS_GROUPBOX) return 0;
      SetCapture(control);
      if (styleOf(control) & WS_TABSTOP) SetFocus(control);
      setPushed(control, state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == control) {
        RECT client;
        GetClientRect(control, &client);
        setPushed(control, state, PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == control) {
        bool clicked = state.pushed;
        ReleaseCapture();
        setPushed(control, state, false);
        if (clicked) click(control, state);
      }
      return 0;
    case WM_CAPTURECHANGED:
      setPushed(control, state, false);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) setPushed(control, state, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && state.pushed) {
        setPushed(control, state, false);
        click(control, state);
      }
      return 0;
    case BM_CLICK:
      click(control, state);
      return 0;
    case BM_GETCHECK:
      return isCheck(kind) || isRadio(kind) ? state.check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (!isCheck(kind) && !isRadio(kind)) return 0;
      state.check = static_cast<UINT>(wParam) <= BST_INDETERMINATE ? static_cast<UINT>(wParam) : BST_UNCHECKED;
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case BM_GETSTATE:
      return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      setPushed(control, state, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      SetWindowLongW(control, GWL_STYLE,
                     static_cast<LONG>((styleOf(control) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK)));
      if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state.focused = message == WM_SETFOCUS;
      InvalidateRect(control, nullptr, TRUE);
      if (styleOf(control) & BS_NOTIFY) notifyParent(control, state.focused ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

LRESULT buttonProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return withState<ButtonState>(control, message, wParam, lParam, handle);
}

}  // namespace hdk::user::controls
