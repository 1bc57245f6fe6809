// Windows of the phone-state screens go while their own handlers may still
// be running (a key's click enters the PIN, whose status change replaces the
// dialog the key belongs to). Retiring destroys the window at once and
// deletes the object once the message loop is idle again.
#pragma once

#include "afx/CWnd.h"

// Takes ownership; null is ignored.
void RetireWindow(CWnd* window);
// Deletes every retired object; the message loop calls it when idle.
void DeleteRetiredWindows();
