#include "IpAddressControl.h"

#include <algorithm>
#include <string>

#include "IpAddressFields.h"

namespace hdk::netui {
namespace {

constexpr int kMargin = 3;

struct IpState {
  IpAddressFields fields;
  HFONT font = nullptr;
  bool focused = false;
};

IpState* stateOf(HWND control) { return reinterpret_cast<IpState*>(GetWindowLongPtrW(control, 0)); }

void changed(HWND control) {
  InvalidateRect(control, nullptr, TRUE);
  HWND parent = GetParent(control);
  if (parent) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), EN_CHANGE), reinterpret_cast<LPARAM>(control));
  }
}

void paint(HWND control, IpState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  HWND parent = GetParent(control);
  bool enabled = IsWindowEnabled(control);
  LRESULT brush = parent ? SendMessageW(parent, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                        reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
                         : 0;
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, brush ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  // A one-pixel frame.
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  RECT edges[] = {{client.left, client.top, client.right, client.top + 1},
                  {client.left, client.bottom - 1, client.right, client.bottom},
                  {client.left, client.top, client.left + 1, client.bottom},
                  {client.right - 1, client.top, client.right, client.bottom}};
  for (const RECT& edge : edges) FillRect(dc, &edge, frame);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  int width = (client.right - client.left - 2 * kMargin) / IpAddressFields::kCount;
  for (int i = 0; i < IpAddressFields::kCount; ++i) {
    RECT cell{client.left + kMargin + i * width, client.top, client.left + kMargin + (i + 1) * width, client.bottom};
    std::u16string text;
    if (const auto& f = s.fields.field(i)) {
      std::string digits = std::to_string(*f);
      text.assign(digits.begin(), digits.end());
    }
    RECT number{cell.left, cell.top, cell.right - 4, cell.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &number, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (i < IpAddressFields::kCount - 1) {
      RECT dot{cell.right - 4, cell.top, cell.right, cell.bottom};
      DrawTextW(dc, u".", 1, &dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  EndPaint(control, &ps);
}

int fieldAt(HWND control, int x) {
  RECT client;
  GetClientRect(control, &client);
  int width = std::max(1, static_cast<int>(client.right - client.left - 2 * kMargin) / IpAddressFields::kCount);
  return std::clamp((x - kMargin) / width, 0, IpAddressFields::kCount - 1);
}

}  // namespace

LRESULT ipAddressProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) SetWindowLongPtrW(control, 0, reinterpret_cast<LONG_PTR>(new IpState));
  IpState* s = stateOf(control);
  if (!s) return DefWindowProcW(control, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      SetWindowLongPtrW(control, 0, 0);
      delete s;
      return 0;
    case WM_PAINT:
      paint(control, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = message == WM_SETFOCUS;
      InvalidateRect(control, nullptr, TRUE);
      if (HWND parent = GetParent(control)) {
        SendMessageW(parent, WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(control), s->focused ? EN_SETFOCUS : EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(control));
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(control);
      s->fields.setCurrent(fieldAt(control, GET_X_LPARAM(lParam)));
      return 0;
    case WM_CHAR:
      if (wParam == u'\b') {
        if (s->fields.erase()) changed(control);
      } else if (s->fields.type(static_cast<char16_t>(wParam))) {
        changed(control);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT) s->fields.setCurrent(s->fields.current() - 1);
      if (wParam == VK_RIGHT) s->fields.setCurrent(s->fields.current() + 1);
      return 0;
    case WM_SETTEXT:
      s->fields.setText(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      changed(control);
      return TRUE;
    case WM_GETTEXT: {
      std::u16string text = s->fields.text();
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
      std::copy_n(text.begin(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->fields.text().size());
    case IPM_CLEARADDRESS:
      s->fields.clear();
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case IPM_SETADDRESS:
      s->fields.setAddress(static_cast<DWORD>(lParam));
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    case IPM_GETADDRESS: {
      DWORD value = 0;
      int filled = s->fields.address(value);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = value;
      return filled;
    }
    case IPM_SETRANGE:
      return s->fields.setRange(static_cast<int>(wParam), static_cast<BYTE>(lParam & 0xFF),
                                static_cast<BYTE>((lParam >> 8) & 0xFF))
                 ? TRUE
                 : FALSE;
    case IPM_SETFOCUS:
      s->fields.setCurrent(static_cast<int>(wParam));
      SetFocus(control);
      return 0;
    case IPM_ISBLANK:
      return s->fields.blank() ? TRUE : FALSE;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace hdk::netui
