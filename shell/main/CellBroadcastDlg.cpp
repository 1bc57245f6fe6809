#include "CellBroadcastDlg.h"

#include "CbFolder.h"
#include "PhoneStateIds.h"
#include "win32/gdi.h"
#include "win32/kernel.h"

CCellBroadcastDlg::CCellBroadcastDlg(CWnd* parent, int channel) : CDialog(IDD_CELL_BROADCAST, parent) {
  if (GSM::CbMessage* message = GSM::CbFolder().get(channel)) {
    m_channel.Format(IDS_CHANNEL, channel);
    const long long updated = message->updated();
    FILETIME time{static_cast<DWORD>(updated & 0xFFFFFFFF), static_cast<DWORD>(static_cast<unsigned long long>(updated) >> 32)};
    SYSTEMTIME when{};
    FileTimeToSystemTime(&time, &when);
    m_date.Format(u"%d-%02d-%02d, %02d:%02d", when.wYear, when.wMonth, when.wDay, when.wHour, when.wMinute);
    std::u16string text;
    for (char16_t c : message->messageText()) {
      if (c == u'\n') text += u'\r';
      text += c;
    }
    m_message = text.c_str();
    delete message;
  }
  // The template carries no visible style (nor may a translated one): a
  // message that arrives is shown.
  if (Create(IDD_CELL_BROADCAST, parent)) ShowWindow(SW_SHOW);
}

BOOL CCellBroadcastDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyle(WS_CHILD, WS_POPUP);
  SetDlgItemTextW(m_hWnd, IDC_CB_CHANNEL, m_channel);
  SetDlgItemTextW(m_hWnd, IDC_CB_DATE, m_date);
  SetDlgItemTextW(m_hWnd, IDC_CB_TEXT, m_message);
  // The text control fits its word-wrapped text, never taller than the
  // template made it; the dialog shrinks by what the text gave up.
  if (CWnd* text = GetDlgItem(IDC_CB_TEXT)) {
    RECT frame;
    text->GetWindowRect(&frame);
    ScreenToClient(&frame);
    RECT fit{0, 0, frame.right - frame.left, 0};
    HDC dc = ::GetDC(text->m_hWnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(text->SendMessage(WM_GETFONT)));
    DrawTextW(dc, m_message, -1, &fit, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ::ReleaseDC(text->m_hWnd, dc);
    const int height = frame.bottom - frame.top;
    const int fitted = fit.bottom - fit.top < height ? fit.bottom - fit.top : height;
    const int shrink = height - fitted;
    if (shrink > 0) {
      text->MoveWindow(frame.left, frame.top, frame.right - frame.left, fitted);
      RECT dialog;
      GetWindowRect(&dialog);
      MoveWindow(dialog.left, dialog.top, dialog.right - dialog.left, dialog.bottom - dialog.top - shrink);
    }
  }
  return TRUE;
}

void CCellBroadcastDlg::OnOK() { ShowWindow(SW_HIDE); }
void CCellBroadcastDlg::OnCancel() { ShowWindow(SW_HIDE); }
