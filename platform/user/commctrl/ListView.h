// The report list view's state and the parts of it that its message
// handling, its drawing and its in-place label editor share.
#pragma once

#include "CommonControl.h"
#include "ListViewModel.h"

namespace hdk::user::commctrl {

struct ListViewState : ControlState {
  ListViewModel model;
  DWORD exStyle = 0;
  HWND header = nullptr;
  HIMAGELIST smallImages = nullptr;
  HIMAGELIST normalImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  int top = 0;  // the first row shown
  int measuredRowHeight = 0;  // from the owner, for owner-drawn rows
  int selectionMark = -1;
  bool focused = false;
  COLORREF background = CLR_DEFAULT;
  // The in-place label editor.
  HWND editor = nullptr;
  int editing = -1;
  WNDPROC editorProcedure = nullptr;
  bool endingEdit = false;
  int endingRow = -1;  // the row whose edit is ending, followed through the owner's changes
};

inline constexpr int kCheckBoxSize = 12;

// Geometry, in the list's client coordinates.
int headerHeight(HWND list, const ListViewState& s);
int rowHeight(HWND list, const ListViewState& s);
// The client area inside the border.
RECT innerRect(HWND list);
// The rows' area: below the header, left of the vertical scroll bar.
RECT bodyRect(HWND list, const ListViewState& s);
int rowsPerPage(HWND list, const ListViewState& s);
int columnLeft(const ListViewState& s, int column);
int columnsWidth(const ListViewState& s);
// LVIR_BOUNDS, LVIR_ICON or LVIR_LABEL of a row; for a sub-item > 0 its cell.
RECT rowPart(HWND list, const ListViewState& s, int row, int part, int subItem = 0);
// The check box of a row (with LVS_EX_CHECKBOXES).
RECT checkBoxRect(HWND list, const ListViewState& s, int row);
// Where the header and the scroll bar stand after a change of rows or size.
void layout(HWND list, ListViewState& s);

// A cell's text: the list's own, or with LVS_OWNERDATA the owner's answer
// to LVN_GETDISPINFO.
std::u16string cellText(HWND list, const ListViewState& s, int row, int subItem);
// The image of a row's cell: the item's for sub-item 0, -1 where none is set.
int imageOf(const ListRow& row, int subItem);

void paintList(HWND list, ListViewState& s);

// Starts editing a row's label: LVN_BEGINLABELEDIT may refuse. The editor, or null.
HWND beginLabelEdit(HWND list, ListViewState& s, int row);
// Ends editing: the owner's LVN_ENDLABELEDIT answer TRUE keeps the new text;
// a cancelled edit offers no text.
void endLabelEdit(HWND list, ListViewState& s, bool cancelled);

}  // namespace hdk::user::commctrl
