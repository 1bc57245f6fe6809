// Posting "show" or "hide" of the wait cursor held during a driver recovery.
//
// Seam: the receiver window and the wait cursor do not exist yet, so the body
// does nothing. The event classes replace it.
#pragma once

void postWaitCursorEvent(bool show);
