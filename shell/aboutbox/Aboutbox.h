// Aboutbox.dll: the product's information screen and its version texts.
#pragma once

#include "afx/CString.h"
#include "win32/dialogs.h"
#include "win32/user.h"

#define ABOUTBOX_API __attribute__((visibility("default")))

// Runs the information screen modally over `parent`; the modal result.
ABOUTBOX_API INT_PTR ShowAboutDialog(HWND parent);
// "Comments" and "ProductVersion" of the library's own version block; empty
// texts for a key that is missing.
ABOUTBOX_API void GetVersionInfo(CString& comments, CString& productVersion);
