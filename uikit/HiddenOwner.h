// The hidden top-level window that owns a module's modeless window or sheet:
// never shown, captioned with the application title (string 57344 of the
// current resource module, else the application's name), so the task list
// shows the owned window under that title.
#pragma once

#include "afx/CWnd.h"

// The title string id shared with the class library's frame windows.
constexpr UINT kApplicationTitleId = 57344;

// A new owner window object with its window, or null (nothing left behind)
// when the window cannot be made.
CWnd* CreateHiddenOwner();
// Destroys the window and deletes the object; null does nothing.
void DestroyHiddenOwner(CWnd*& owner);
