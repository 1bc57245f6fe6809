// The input panel follows the focus on a connection page: it comes up when an
// edit or address control takes the focus and goes down when the focus leaves,
// as the handheld's own settings pages do.
#pragma once

#include "win32/user.h"

namespace linkpanel {

// Raises or lowers the panel for an edit's focus notification sent to `page`;
// true when the notification was the focus leaving an edit, after which the
// page applies what the edit holds.
bool followEditFocus(HWND page, WPARAM command);

}  // namespace linkpanel
