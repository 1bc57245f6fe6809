// What the standard controls share: their state behind the window's extra
// bytes, their font, the notifications to the parent and the colours the
// parent chooses.
#pragma once

#include <memory>

#include "win32/dialogs.h"

namespace hdk::user::controls {

struct ControlState {
  virtual ~ControlState() = default;
  HFONT font = nullptr;
};

inline constexpr int kStateSlot = 0;

template <class State>
State* stateOf(HWND control) {
  return dynamic_cast<State*>(reinterpret_cast<ControlState*>(GetWindowLongPtrW(control, kStateSlot)));
}

// Runs a control's procedure with its state made at WM_NCCREATE and freed
// after WM_NCDESTROY.
template <class State>
LRESULT withState(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT (*handle)(HWND, State&, UINT, WPARAM, LPARAM)) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(control, kStateSlot, reinterpret_cast<LONG_PTR>(static_cast<ControlState*>(new State)));
  }
  State* state = stateOf<State>(control);
  if (!state) return DefWindowProcW(control, message, wParam, lParam);
  LRESULT result = handle(control, *state, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(control, kStateSlot, 0);
    delete state;
  }
  return result;
}

DWORD styleOf(HWND control);
// WM_COMMAND with the control's id and the notification code, to its parent.
void notifyParent(HWND control, WORD code);
// Handles WM_SETFONT and WM_GETFONT; false for other messages.
bool fontMessage(HWND control, ControlState& state, UINT message, WPARAM wParam, LRESULT& result);
// The control's font selected into the context, the colours and background
// brush its parent picks through `colourMessage` (WM_CTLCOLOR...).
HBRUSH prepareColours(HWND control, HDC dc, const ControlState& state, UINT colourMessage);
// A one-pixel frame in the window text colour.
void drawFrame(HDC dc, const RECT& r, COLORREF colour);

// The classes "Button", "Static", "Edit", "ListBox" and "ComboBox"; the
// window manager registers them in each process before the first lookup.
void registerControlClasses();

LRESULT buttonProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT staticProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT editProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT tabControlProcedure(HWND, UINT, WPARAM, LPARAM);

}  // namespace hdk::user::controls
