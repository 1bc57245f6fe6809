// The command bar: a toolbar in the shell's menu-bar area, owned by the
// window it serves, sending that window its commands.
#include "MenuBar.h"
#include "Toolbar.h"
#include "win32/errors.h"

namespace hdk::user::controls {
namespace {

ToolbarState* commandBarState(HWND bar) {
  ToolbarState* state = IsWindow(bar) ? toolbarState(bar) : nullptr;
  if (!state || !state->commandBar) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return state;
}

// A top-level window that runs down under its menu bar (a full-screen sheet
// or dialog) is made to end above the bar, so that nothing of it, such as a
// sheet's tabs along the bottom, lies beneath the bar.
void endAbove(HWND window, int barTop) {
  if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) return;
  RECT place{};
  if (!GetWindowRect(window, &place) || place.bottom <= barTop || place.top >= barTop) return;
  SetWindowPos(window, nullptr, 0, 0, place.right - place.left, barTop - place.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace
}  // namespace hdk::user::controls

using hdk::user::controls::commandBarState;

HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id) {
  if (!parent || !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  int height = GetSystemMetrics(SM_CYMENU);
  const int top = GetSystemMetrics(SM_CYSCREEN) - height;
  HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, TOOLBARCLASSNAMEW, u"", WS_POPUP | TBSTYLE_FLAT, 0, top,
                             GetSystemMetrics(SM_CXSCREEN), height, parent, nullptr, instance, nullptr);
  if (!bar) return nullptr;
  hdk::user::controls::endAbove(parent, top);
  SetWindowLongW(bar, GWL_ID, id);
  auto* state = hdk::user::controls::toolbarState(bar);
  state->commandBar = true;
  state->commandTarget = parent;
  // Shown without taking the foreground from the window it serves.
  ShowWindow(bar, SW_SHOWNA);
  return bar;
}

BOOL CommandBar_Show(HWND bar, BOOL show) {
  if (!commandBarState(bar)) return FALSE;
  ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

BOOL CommandBar_IsVisible(HWND bar) { return commandBarState(bar) && IsWindowVisible(bar); }

int CommandBar_Height(HWND bar) {
  RECT r{};
  if (!commandBarState(bar) || !GetWindowRect(bar, &r)) return 0;
  return r.bottom - r.top;
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int imageCount, int imageWidth,
                         int imageHeight) {
  if (!commandBarState(bar)) return -1;
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELONG(imageWidth, imageHeight));
  // A null instance is the program's own module here, as for every resource call.
  TBADDBITMAP add{instance ? instance : GetModuleHandleW(nullptr), static_cast<UINT_PTR>(bitmapId)};
  return static_cast<int>(SendMessageW(bar, TB_ADDBITMAP, static_cast<WPARAM>(imageCount), reinterpret_cast<LPARAM>(&add)));
}

BOOL CommandBar_AddButtons(HWND bar, UINT count, LPCTBBUTTON buttons) {
  if (!commandBarState(bar)) return FALSE;
  return static_cast<BOOL>(SendMessageW(bar, TB_ADDBUTTONSW, count, reinterpret_cast<LPARAM>(buttons)));
}

BOOL CommandBar_InsertButton(HWND bar, int index, LPCTBBUTTON button) {
  if (!commandBarState(bar)) return FALSE;
  return static_cast<BOOL>(SendMessageW(bar, TB_INSERTBUTTONW, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(button)));
}

BOOL CommandBar_InsertMenubar(HWND bar, HINSTANCE instance, WORD menuId, int button) {
  return CommandBar_InsertMenubarEx(bar, instance, MAKEINTRESOURCEW(menuId), button);
}

BOOL CommandBar_InsertMenubarEx(HWND bar, HINSTANCE instance, LPCWSTR menu, int button) {
  auto* state = commandBarState(bar);
  if (!state) return FALSE;
  hdk::user::controls::removeMenuBar(bar, *state);
  if (IS_INTRESOURCE(menu) && reinterpret_cast<uintptr_t>(menu) == 0) return TRUE;
  if (!instance && !IS_INTRESOURCE(menu) && IsMenu(reinterpret_cast<HMENU>(const_cast<LPWSTR>(menu)))) {
    hdk::user::controls::insertMenuButtons(bar, *state, reinterpret_cast<HMENU>(const_cast<LPWSTR>(menu)), false,
                                           button);
    return TRUE;
  }
  return hdk::user::controls::insertMenuBarResource(bar, *state, instance, menu, button, false);
}

HMENU CommandBar_GetMenu(HWND bar, int) {
  auto* state = commandBarState(bar);
  return state ? state->menuBarMenu : nullptr;
}

BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD) {
  if (!commandBarState(bar)) return FALSE;
  if (flags & CMDBAR_OK) {
    TBBUTTON ok{I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0,
                reinterpret_cast<INT_PTR>(u"OK")};
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&ok));
  }
  return TRUE;
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (!info || info->cbSize < sizeof(SHMENUBARINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HWND bar = CommandBar_Create(info->hInstRes, info->hwndParent, 0);
  if (!bar) return FALSE;
  auto* state = hdk::user::controls::toolbarState(bar);
  bool ok = true;
  if (info->nBmpId && info->cBmpImages > 0) {
    ok = CommandBar_AddBitmap(bar, info->hInstRes, info->nBmpId, info->cBmpImages, 16, 16) >= 0;
  }
  if (ok && !(info->dwFlags & SHCMBF_EMPTYBAR)) {
    ok = hdk::user::controls::insertMenuBarResource(bar, *state, info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId), 0,
                                                    (info->dwFlags & SHCMBF_HMENU) != 0);
  }
  if (!ok) {
    DWORD error = GetLastError();
    DestroyWindow(bar);
    SetLastError(error);
    return FALSE;
  }
  if (info->dwFlags & SHCMBF_HIDDEN) ShowWindow(bar, SW_HIDE);
  info->hwndMB = bar;
  return TRUE;
}
