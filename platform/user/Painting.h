// The update areas of this process's windows and the surfaces they draw into.
// The message queue asks it for the next WM_PAINT: a window of the thread with
// a non-empty update area, visible with all its ancestors.
#pragma once

#include <functional>

#include "hdk/Region.h"
#include "win32/paint.h"

namespace hdk::user {

class MessageQueue;

// A window of `queue` that needs painting and passes `accept`, or null.
HWND nextWindowToPaint(const MessageQueue* queue, const std::function<bool(HWND)>& accept);
// Drops the window's update area and, for a top-level window, its surface.
void forgetPainting(HWND window);
// DefWindowProcW's part for WM_PAINT, WM_ERASEBKGND and WM_CTLCOLOR*: true when
// it handled the message.
bool defaultPainting(HWND window, UINT message, WPARAM wParam, LRESULT& result);

}  // namespace hdk::user
