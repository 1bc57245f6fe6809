// The IP address control (class "RNA_IPAddress"): four number fields with
// dots between them, typed into like an edit control, and the IPM_ messages.
#pragma once

#include "win32/commctrl.h"

namespace hdk::netui {

LRESULT ipAddressProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace hdk::netui
