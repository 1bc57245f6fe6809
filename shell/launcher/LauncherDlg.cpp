/*
 * Runs the launcher window around one loaded skin. The skin path comes from the preferences when
 * the dialog starts and changes through SelectSkin, which stores it and loads the new skin. A
 * mouse press is hit-tested by the skin, remembered in m_pressedButton and shown by DrawPressed;
 * the release clears that state and calls Act if the pointer is still over the same button. Open
 * may be called again at any time, even while the modal skin selection is running.
 */
#include "LauncherDlg.h"

#include "Library.h"
#include "LauncherIds.h"
#include "Preferences.h"
#include "ServiceId.h"
#include "SkinSelectDlg.h"
#include "Io.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "win32/paint.h"
#include "win32/sound.h"

namespace {

constexpr UINT kNoticeMs = 4096;
constexpr int kNoticeAt = 4;

void showString(UINT id) {
  CString text;
  text.LoadString(id);
  GSM::Io::showErrorMessage(static_cast<const WCHAR*>(text));
}

}  // namespace

BEGIN_MESSAGE_MAP(CLauncherDlg, CModuleDialog)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

CLauncherDlg::CLauncherDlg(void* moduleRecord) : CModuleDialog(IDD_LAUNCHER, nullptr), m_moduleRecord(moduleRecord) {}

// The notice is shown with this window as its parent, so it goes first; both windows are destroyed
// while the members their handlers use still exist.
CLauncherDlg::~CLauncherDlg() {
  if (m_volumeNotice.m_hWnd) m_volumeNotice.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

// While the skin selection runs, it is brought forward instead of the launcher, and the volume is
// not checked. Otherwise the check is posted, not called, so it reaches OnCommand from the message
// loop after the window has been shown.
void CLauncherDlg::Open() {
  if (m_skinDialog && m_skinDialog->m_hWnd) {
    m_skinDialog->ShowWindow(SW_SHOW);
    m_skinDialog->SetForegroundWindow();
    return;
  }
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  ::PostMessageW(m_hWnd, WM_COMMAND, IDM_VOLUME_CHECK, 0);
}

BOOL CLauncherDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  ReadSkinPath();
  // Without a usable skin the selection runs inside the initialization. If the user cancels it,
  // m_skin stays null, OnPaint fills the window with a plain colour and the mouse handlers do
  // nothing.
  if (!LoadSkin(m_skinPath)) {
    showString(IDS_INVALID_SKIN);
    SelectSkin();
  }
  return TRUE;
}

void CLauncherDlg::ReadSkinPath() {
  const DWORD size = GSM::Preferences::getSizeOfPreferences(GSM::cLauncher);
  std::vector<uint8_t> block(size);
  if (size > 0) {
    GSM::Result result = GSM::Preferences::getPreferences(GSM::cLauncher, block.data());
    if (!result.isOk()) {
      GSM::Io::showErrorMessage(result);
      // After a failed read the buffer must not be parsed, so the path is derived from an empty
      // block, as when no preferences are stored.
      block.clear();
    }
  }
  m_skinPath = SkinPathFromBlock(block.data(), block.size());
}

// The current skin is replaced only once the new one has loaded; after a failure the old one stays
// on screen.
bool CLauncherDlg::LoadSkin(const std::u16string& path) {
  std::unique_ptr<CLauncherSkin> skin(LoadLauncherSkin(path.c_str()));
  if (!skin) return false;
  m_skin = std::move(skin);
  return true;
}

// Neither this nor OnCancel calls the base class, so the dialog is not ended and keeps its skin
// for the next Open.
void CLauncherDlg::OnOK() { GSM::moduleIdle(m_moduleRecord); }
void CLauncherDlg::OnCancel() { GSM::moduleIdle(m_moduleRecord); }

BOOL CLauncherDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDM_VOLUME_CHECK) {
    CheckVolume();
    return TRUE;
  }
  return CModuleDialog::OnCommand(wParam, lParam);
}

// Reports the background as erased, since OnPaint covers it; erasing first would flicker.
BOOL CLauncherDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CLauncherDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (m_skin) {
    m_skin->Draw(dc);
  } else {
    RECT client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  }
  EndPaint(m_hWnd, &ps);
}

// Draws at once, outside WM_PAINT. The released look needs a full redraw, because the pressed
// colours cannot be turned back: halving 255 gives 127.
void CLauncherDlg::DrawPressed(bool pressed) {
  if (!m_skin) return;
  HDC dc = ::GetDC(m_hWnd);
  if (pressed) {
    m_skin->DrawPressed(dc, m_pressedButton);
  } else {
    m_skin->Draw(dc);
  }
  ::ReleaseDC(m_hWnd, dc);
  m_pressedDrawn = pressed;
}

void CLauncherDlg::OnLButtonDown(UINT, CPoint point) {
  if (!m_skin) return;
  const int button = m_skin->HitTest(point);
  bool acts = false;
  // Button 5 has no action and falls to the default. Buttons 6 and 7 need no check here, as
  // HitTest passes over program buttons that are not enabled.
  switch (button) {
    case 1: acts = GSM::isServiceAvailable(GSM::cPhone); break;
    case 2: acts = GSM::isServiceAvailable(GSM::cMessages); break;
    case 3:
    case 4:
    case 6:
    case 7: acts = true; break;
    default: break;
  }
  if (!acts) return;
  m_pressedButton = button;
  // With the mouse captured, the moves and the release arrive here even when the pointer leaves
  // the window.
  SetCapture();
  DrawPressed(true);
}

void CLauncherDlg::OnMouseMove(UINT, CPoint point) {
  if (!m_pressedButton || !m_skin) return;
  const bool over = m_skin->HitTest(point) == m_pressedButton;
  // Drawn only when the state changes: a second pressed pass over the same pixels would darken
  // them again, 200 to 100 to 50.
  if (over && !m_pressedDrawn) DrawPressed(true);
  if (!over && m_pressedDrawn) DrawPressed(false);
}

void CLauncherDlg::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressedButton || !m_skin) return;
  ReleaseCapture();
  const int button = m_pressedButton;
  const bool over = m_skin->HitTest(point) == button;
  // Cleared before Act, which may run a modal dialog; mouse messages handled meanwhile must not
  // find a press still pending.
  m_pressedButton = 0;
  m_pressedDrawn = false;
  Invalidate();
  if (over) Act(button);
}

void CLauncherDlg::Act(int button) {
  switch (button) {
    case 1:
      if (!GSM::executeService(GSM::cPhone).isOk()) showString(IDS_ERROR_VOICE);
      break;
    case 2:
      if (!GSM::executeService(GSM::cMessages).isOk()) showString(IDS_ERROR_SMS);
      break;
    case 3: SelectSkin(); break;
    case 4: AfxGetApp()->WinHelp(); break;
    case 6:
    case 7: m_skin->Execute(button); break;
    default: break;
  }
  Invalidate();
}

void CLauncherDlg::SelectSkin() {
  CSkinSelectDlg dialog(this, m_skinPath);
  // Points to a local object, and only while DoModal runs, so that Open can find the dialog; it
  // must be null again before this method returns.
  m_skinDialog = &dialog;
  const INT_PTR answer = dialog.DoModal();
  m_skinDialog = nullptr;
  if (answer != IDOK || dialog.Path() == m_skinPath) return;
  m_skinPath = dialog.Path();
  const std::vector<uint8_t> block = SkinPathBlock(m_skinPath);
  GSM::Result result =
      GSM::Preferences::setPreferences(GSM::cLauncher, block.data(), static_cast<DWORD>(block.size()));
  // The edit is ended only after the block was stored. A failure of either call is reported, and
  // the chosen skin is still loaded.
  if (result.isOk()) result = GSM::Preferences::endEdit();
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
  if (!LoadSkin(m_skinPath)) showString(IDS_INVALID_SKIN);
  Invalidate();
}

void CLauncherDlg::CheckVolume() {
  DWORD volume = 0;
  // The two halves of the value are the left and right channels, so 0 means both are silent;
  // 0xFFFF0000 still has sound on one side. A failed query shows no notice.
  if (waveOutGetVolume(nullptr, &volume) != MMSYSERR_NOERROR || volume != 0) return;
  m_volumeNotice.ShowTimed(IDD_VOLUME_NOTICE, kNoticeMs, this);
}

BOOL CVolumeNotice::OnInitDialog() {
  CTimedPopupDialog::OnInitDialog();
  RECT frame;
  GetWindowRect(&frame);
  SetWindowPos(nullptr, kNoticeAt, kNoticeAt, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

LRESULT CLauncherDlg::OnHelp(WPARAM, LPARAM) {
  AfxGetApp()->WinHelp();
  return TRUE;
}
