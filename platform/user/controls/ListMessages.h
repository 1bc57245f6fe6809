// The item messages list boxes and combo boxes share (LB_ADDSTRING and
// CB_ADDSTRING alike), answered from an ItemList.
#pragma once

#include "ItemList.h"
#include "win32/dialogs.h"

namespace hdk::user::controls {

enum class ListOp { Add, Insert, Delete, Reset, SetSelection, GetSelection, GetText, GetTextLength, Count,
                    Find, FindExact, GetData, SetData };

// Handles one item message; `changed` tells the control to repaint.
LRESULT listMessage(ItemList& items, ListOp op, WPARAM wParam, LPARAM lParam, bool& changed);

}  // namespace hdk::user::controls
