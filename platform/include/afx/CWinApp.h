// The application object: one per program and one per plug-in library, each
// found through its module's state. Run is the program's message loop, with
// idle processing between bursts of messages.
#pragma once

#include "afx/CCmdTarget.h"
#include "afx/CString.h"
#include "afx/ModuleState.h"
#include "win32/registry.h"

#include <string>

class CWnd;

// The application's title among the module's strings.
#define AFX_IDS_APP_TITLE 0xE000

class CWinApp : public CCmdTarget {
 public:
  // Registers the object with the state of the module it is compiled into.
  explicit CWinApp(LPCWSTR appName = nullptr) : CWinApp(appName, AfxGetStaticModuleState()) {}
  CWinApp(LPCWSTR appName, AFX_MODULE_STATE* moduleState);
  ~CWinApp() override;

  virtual BOOL InitApplication();
  virtual BOOL InitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* message);
  // Called while no message waits, with how many times it was called since
  // the last message; true asks for more. Count 1 and later throw away the
  // temporary window objects.
  virtual BOOL OnIdle(LONG count);
  virtual int ExitInstance();
  // Takes one message (waiting for it) and handles it; false at WM_QUIT.
  virtual BOOL PumpMessage();
  // Whether a message ends the idle period (mouse moves that do not move,
  // and paints, do not).
  virtual BOOL IsIdleMessage(MSG* message);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
  // Opens the help viewer ("peghelp") on m_pszHelpFilePath (a page and
  // "#topic"); false when there is no path or no viewer.
  virtual BOOL WinHelp(DWORD_PTR data = 0, UINT command = 0);
  // Modal dialogs and message boxes switch modeless operation off and back;
  // calls nest.
  virtual void EnableModeless(BOOL enable);
  BOOL IsModelessEnabled() const { return m_nDisableModeless == 0; }
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  // The instance handle, and the name when none was given: the module's
  // title string (AFX_IDS_APP_TITLE), else its file name without extension.
  void SetCurrentHandles();

  // The application's settings in the current user's hive: key "Software",
  // its subkey `key` (the company's) and below it the profile key (the
  // application's name unless m_pszProfileName is set first).
  void SetRegistryKey(LPCWSTR key);
  void SetRegistryKey(UINT stringId);
  // The keys, opened (created when `create`); null when missing or no
  // registry key was set. The caller closes them.
  HKEY GetAppRegistryKey(bool create = true);
  HKEY GetSectionKey(LPCWSTR section, bool create = true);
  // Reads never create keys; writes create what is missing. A null entry
  // deletes the section; a null value deletes the entry.
  UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
  CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
  BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);

  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszHelpFilePath = nullptr;
  LPCWSTR m_pszRegistryKey = nullptr;
  LPCWSTR m_pszProfileName = nullptr;
  LPCWSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 0;
  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};
  AFX_MODULE_STATE* const m_pModuleState;

 private:
  POINT m_ptCursorLast{-1, -1};
  UINT m_nMsgLast = 0;
  int m_nDisableModeless = 0;
  std::u16string m_appName;
  std::u16string m_registryKey;
};

// The program's start: InitApplication, InitInstance, then Run (or
// ExitInstance when InitInstance fails); gives the exit code.
int AfxWinMain(HINSTANCE instance, LPCWSTR commandLine, int showCommand);
// Throws away the calling thread's temporary window and drawing objects.
void AfxDeleteTempMap();
