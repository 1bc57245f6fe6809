#include "EditCommands.h"

#include "CPictureStatic.h"
#include "afx/CToolBar.h"
#include "SmsApp.h"
#include "win32/commctrl.h"
#include "win32/user.h"

void DeleteInEdit(CWnd* edit) {
  if (!edit || !edit->m_hWnd) return;
  DWORD start = 0, end = 0;
  edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) edit->SendMessage(EM_SETSEL, start, start + 1);
  edit->SendMessage(WM_CLEAR);
  edit->SendMessage(EM_SETSEL, start, start);
}

void SelectAllInEdit(CWnd* edit) {
  if (!edit || !edit->m_hWnd) return;
  edit->SendMessage(EM_SETSEL, 0, -1);
  edit->SendMessage(EM_SCROLLCARET);
}

int AskSms(CWnd* window, UINT textId, UINT type) {
  return window->MessageBox(LoadSmsString(textId), LoadSmsString(AFX_IDS_APP_TITLE), type);
}



void SetBannerFont(CPictureStatic& banner) {
  banner.SetFontSize(100);
  banner.SetTextPos(6, 6);
}

void FitAboveCommandBar(CWnd* dialog, CCommandBar& bar) {
  if (!bar.m_hWnd) return;
  CRect barPlace, place;
  bar.GetWindowRect(&barPlace);
  dialog->GetWindowRect(&place);
  if (barPlace.top > place.top && barPlace.top < place.bottom) {
    dialog->MoveWindow(place.left, place.top, place.Width(), barPlace.top - place.top);
  }
}
