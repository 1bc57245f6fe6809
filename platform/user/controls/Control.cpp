#include "Control.h"

#include "Toolbar.h"
#include "win32/commctrl.h"

namespace hdk::user::controls {

DWORD styleOf(HWND control) { return static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)); }

void notifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

bool fontMessage(HWND control, ControlState& state, UINT message, WPARAM wParam, LRESULT& result) {
  if (message == WM_SETFONT) {
    state.font = reinterpret_cast<HFONT>(wParam);
    InvalidateRect(control, nullptr, TRUE);
    result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    result = reinterpret_cast<LRESULT>(state.font);
    return true;
  }
  return false;
}

HBRUSH prepareColours(HWND control, HDC dc, const ControlState& state, UINT colourMessage) {
  SelectObject(dc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  HWND parent = GetParent(control);
  LRESULT brush = parent ? SendMessageW(parent, colourMessage, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control))
                         : 0;
  if (!brush) brush = DefWindowProcW(control, colourMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<HBRUSH>(brush);
}

void drawFrame(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                  {r.left, r.bottom - 1, r.right, r.bottom},
                  {r.left, r.top, r.left + 1, r.bottom},
                  {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& edge : edges) FillRect(dc, &edge, brush);
  DeleteObject(brush);
}

void registerControlClasses() {
  struct Entry {
    const char16_t* name;
    WNDPROC procedure;
  };
  static constexpr Entry kClasses[] = {{u"Button", buttonProcedure},
                                       {u"Static", staticProcedure},
                                       {u"Edit", editProcedure},
                                       {u"ListBox", listBoxProcedure},
                                       {u"ComboBox", comboBoxProcedure},
                                       {TOOLBARCLASSNAMEW, toolbarProcedure},
                                       {u"SysTabControl32", tabControlProcedure}};
  for (const Entry& entry : kClasses) {
    WNDCLASSW info{};
    info.lpfnWndProc = entry.procedure;
    info.cbWndExtra = sizeof(LONG_PTR);
    info.lpszClassName = entry.name;
    RegisterClassW(&info);
  }
  // The common controls are the system's own too, so that dialog templates
  // naming them work before a program calls InitCommonControls.
  InitCommonControls();
}

}  // namespace hdk::user::controls
