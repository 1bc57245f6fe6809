// What the module's dialogs share: the Edit menu acting on one edit
// control, message boxes with the module's texts, the banners' captions.
#pragma once

#include "afx/CWnd.h"

// Deletes the selection, or the one character after the caret when nothing
// is selected; the caret stays where the deleted text began.
void DeleteInEdit(CWnd* edit);
void SelectAllInEdit(CWnd* edit);
// A message box of the module with a text of its string table.
int AskSms(CWnd* window, UINT textId, UINT type);
class CPictureStatic;
// The caption of a message window's banner: small enough for its strip.
void SetBannerFont(CPictureStatic& banner);
class CCommandBar;
// A full-screen dialog of the module ends where its menu bar begins.
void FitAboveCommandBar(CWnd* dialog, CCommandBar& bar);
