#include "ShellMainWnd.h"

#include "Library.h"
#include "NamedObjects.h"
#include "ShellApp.h"
#include "ShellLog.h"
#include "win32/kernel.h"

namespace {

// Fetched once, before any window of the program exists.
UINT closeSoftwareMessage = GetCloseSoftwareMessage();

}  // namespace

BEGIN_MESSAGE_MAP(CShellMainWnd, CWnd)
  ON_MESSAGE(WM_APP, OnBringForward)
  ON_WM_CLOSE()
  ON_REGISTERED_MESSAGE(closeSoftwareMessage, OnCloseSoftware)
END_MESSAGE_MAP()

CShellMainWnd::CShellMainWnd() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = AfxGetInstanceHandle();
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BACKGROUND + 1));
  windowClass.lpszClassName = kShellWindowName;
  if (!RegisterClassW(&windowClass)) return;
  CreateEx(0, kShellWindowName, kShellWindowName, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr);
}

CShellMainWnd::~CShellMainWnd() {
  if (m_protector) CloseHandle(m_protector);
  if (m_hWnd) DestroyWindow();
}

bool CShellMainWnd::BeginClosing() {
  if (m_protector) return false;
  theApp.SetClosing();
  CreateProtectorMutex();
  // The utility module keeps its own handle until the process ends; the
  // window's handle marks that closing has begun.
  m_protector = CreateMutexW(nullptr, FALSE, kProtectorMutex);
  ShellLog(u"Protector mutex handle=0x%x", LogHandle(m_protector));
  return true;
}

LRESULT CShellMainWnd::OnBringForward(WPARAM, LPARAM) {
  if (CWnd* screen = theApp.PhoneStateScreen()) {
    screen->SetForegroundWindow();
  } else {
    GSM::launch(u"");
  }
  return 0;
}

void CShellMainWnd::OnClose() {
  ShellLog(u"HDX main window got WM_CLOSE message");
  BeginClosing();
  const BOOL destroyed = DestroyWindow();
  ShellLog(u"::DestroyWindow() returned with %d", destroyed);
  if (!destroyed) ShellLog(u"GetLastError()=%d", GetLastError());
}

LRESULT CShellMainWnd::OnCloseSoftware(WPARAM wParam, LPARAM) {
  if ((wParam & CLOSE_MAIN_PROGRAM) == 0) return 0;
  ShellLog(u"HDX is forced to close by receiving registered window message. calling WM_CLOSE handler");
  OnClose();
  return 1;
}
