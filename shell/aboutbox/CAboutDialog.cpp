/*
 * Fetches the product text in the dialog's constructor, before there is a window, and shows it
 * once OnInitDialog hands it to the picture. OnInitDialog also puts the input panel down, hides
 * the shell's bars, stretches the window over the whole screen and reads the version texts that
 * OnPaint draws in white on red. A tap, direct or sent up by the picture, and a loss of activation
 * both end the dialog, and OnDestroy then gives the bars and the panel back.
 */
#include "CAboutDialog.h"

#include "Aboutbox.h"

#include "CVersionBlock.h"
#include "Language.h"
#include "afx/CWinApp.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"
#include "win32/paint.h"

namespace {

constexpr COLORREF kBackground = RGB(231, 4, 33);
constexpr int kGsmLanguageLibrary = 0;
constexpr int kTaskBarHeight = 26;
constexpr int kTextInset = 3;
constexpr UINT kProductTextId = 0;
const WCHAR kFixedProductText[] = u"Halcyon Deck\nfor\nGSM/GPRS Networks.";

}  // namespace

BEGIN_MESSAGE_MAP(CAboutPicture, CPictureStatic)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CAboutPicture::OnLButtonDown(UINT, CPoint) { GetParent()->SendMessage(WM_LBUTTONDOWN); }

BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_ACTIVATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CString ReadGsmProductText() {
  LPCWSTR path = GetLanguageIndex() != 0 ? GetLanguageModulePath(kGsmLanguageLibrary, false) : u"";
  // Opened as a data file, so none of the library's code runs; just its string is wanted.
  HMODULE texts = LoadLibraryExW(*path ? path : u"RadioCore.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  WCHAR text[257] = {};
  int length = texts ? LoadStringW(texts, kProductTextId, text, 257) : 0;
  if (texts) FreeLibrary(texts);
  // A library that does not load and a string that is missing both leave length 0 and end in the
  // fixed text.
  return length > 0 ? CString(text) : CString(kFixedProductText);
}

CAboutDialog::CAboutDialog(CWnd* parent) : CDialog(IDD_ABOUT, parent) {
  m_picture.SetTextColor(RGB(0, 0, 0));
  m_picture.SetFontSize(155);
  m_picture.SetTextPos(28, 125);
  ReadProductText();
  m_background.CreateSolidBrush(kBackground);
}

void CAboutDialog::ReadProductText() { m_strProduct = ReadGsmProductText(); }

void CAboutDialog::DoDataExchange(CDataExchange* exchange) { DDX_Control(exchange, IDC_ABOUT_PICTURE, m_picture); }

BOOL CAboutDialog::OnInitDialog() {
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();
  m_picture.SetText(m_strProduct);

  SIPINFO sip{};
  sip.cbSize = sizeof sip;
  // Must be asked before the panel is put down below. If the call fails, the flag stays false and
  // OnDestroy leaves the panel down.
  if (SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0)) m_bSipWasUp = (sip.fdwFlags & SIPF_ON) != 0;
  SHSipPreference(m_hWnd, SIP_DOWN);

  SHINITDLGINFO init{SHIDIM_FLAGS, m_hWnd, SHIDIF_FULLSCREENNOMENUBAR};
  SHInitDialog(&init);
  if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_TOOLBAR)) ::ShowWindow(bar, SW_HIDE);
  SetForegroundWindow();
  SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
  CRect rect;
  GetWindowRect(&rect);
  // Moves the top edge up by the task bar's height and keeps the bottom edge: top 26 with height
  // 294 becomes top 0 with height 320.
  MoveWindow(rect.left, rect.top - kTaskBarHeight, rect.Width(), rect.Height() + kTaskBarHeight, TRUE);

  GetVersionInfo(m_strComments, m_strProductVersion);
  return TRUE;
}

void CAboutDialog::OnPaint() {
  CPaintDC dc(this);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  LOGFONTW description{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof description, &description);
  description.lfHeight = -10;
  CFont font;
  font.CreateFontIndirect(&description);
  CFont* previous = dc.SelectObject(&font);
  CRect area;
  GetClientRect(&area);
  area.DeflateRect(kTextInset, kTextInset);
  CRect right = area, left = area;
  dc.DrawText(m_strComments, &right, DT_RIGHT | DT_BOTTOM);
  dc.DrawText(m_strProductVersion, &left, DT_BOTTOM);
  // The font is destroyed before the device context, so it must be deselected by then.
  dc.SelectObject(previous);
}

HBRUSH CAboutDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind != CTLCOLOR_DLG) return CDialog::OnCtlColor(dc, control, kind);
  dc->SetBkColor(kBackground);
  return m_background;
}

void CAboutDialog::OnLButtonDown(UINT, CPoint) { EndDialog(IDOK); }

void CAboutDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  // Losing activation while still hidden does not close the dialog.
  if (state == WA_INACTIVE && m_hWnd && IsWindowVisible()) EndDialog(IDOK);
}

void CAboutDialog::OnDestroy() {
  SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON);
  if (m_bSipWasUp) SHSipPreference(m_hWnd, SIP_UP);
  CDialog::OnDestroy();
}
