// What the common controls share beyond the standard controls' helpers: the
// WM_NOTIFY to the parent and their window procedures.
#pragma once

#include <string>
#include <type_traits>

#include "../controls/Control.h"
#include "win32/commctrl.h"

namespace hdk::user::commctrl {

using controls::ControlState;
using controls::notifyParent;
using controls::styleOf;
using controls::withState;

// Fills the header of `record` (whose first member is an NMHDR) and sends it
// to the control's parent; the parent's answer.
LRESULT sendNotify(HWND control, UINT code, NMHDR& record);
template <class Record>
LRESULT sendNotify(HWND control, UINT code, Record& record) {
  static_assert(std::is_standard_layout_v<Record>);
  return sendNotify(control, code, *reinterpret_cast<NMHDR*>(&record));
}
inline LRESULT sendNotify(HWND control, UINT code) {
  NMHDR hdr{};
  return sendNotify(control, code, hdr);
}

// The font's line height in the control.
int lineHeightOf(HWND control, HFONT font);
std::u16string windowText(HWND window);

LRESULT listViewProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT headerProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT trackbarProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT upDownProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT progressProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT dateTimeProcedure(HWND, UINT, WPARAM, LPARAM);

}  // namespace hdk::user::commctrl
