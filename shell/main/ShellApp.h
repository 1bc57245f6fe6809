// The main program's application object: the start-up checks, the start of
// the GSM library, the message loop with its closing mode, the phone-state
// screens and cell-broadcast dialog that the library's events call for, and
// the orderly end.
#pragma once

#include "CellBroadcast.h"
#include "Device.h"
#include "OperatorSelection.h"
#include "Preferences.h"
#include "afx/CWinApp.h"

class CShellMainWnd;
class CPhoneStateWnd;
class CCellBroadcastDlg;

// The device and the operator selection both name their handlers
// eventStatusChanged and eventFailure; these bases give each its own name so
// that one object can follow both.
class CShellDeviceEvents : public GSM::DeviceEventHandler {
 public:
  void eventStatusChanged() override { OnDeviceStatusChanged(); }
  void eventFailure(const GSM::Result& result) override { OnDeviceFailure(result); }
  virtual void OnDeviceStatusChanged() = 0;
  virtual void OnDeviceFailure(const GSM::Result& result) = 0;
};

class CShellOperatorEvents : public GSM::OperatorSelection {
 public:
  void eventStatusChanged() override { OnOperatorStatusChanged(); }
  void eventFailure(const GSM::Result& result) override { OnOperatorFailure(result); }
  virtual void OnOperatorStatusChanged() = 0;
  virtual void OnOperatorFailure(const GSM::Result& result) = 0;
};

class CShellApp : public CWinApp,
                  public CShellDeviceEvents,
                  public GSM::CellBroadcast::EventHandler,
                  public GSM::Preferences,
                  public CShellOperatorEvents {
 public:
  CShellApp();
  ~CShellApp() override;

  BOOL InitApplication() override;
  BOOL InitInstance() override;
  int Run() override;
  BOOL PreTranslateMessage(MSG* message) override;
  // Deletes the objects of windows that went while their handlers ran.
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  void SetClosing() { m_closing = true; }
  bool IsClosing() const { return m_closing; }
  // The shown phone-state screen, or null.
  CWnd* PhoneStateScreen() const;

  void OnDeviceStatusChanged() override;
  void OnDeviceFailure(const GSM::Result& result) override;
  void OnOperatorStatusChanged() override;
  void OnOperatorFailure(const GSM::Result& result) override;
  void eventMessage(int channel) override;
  void eventMainPreferencesChanged() override;

 private:
  // Brings the phone-state screen forward, creating it first when none is
  // shown, and tells it the status.
  void ShowPhoneState(int status);
  void DestroyPhoneState();
  void DestroyCellBroadcast();

  bool m_closing = false;
  HANDLE m_runningMutex = nullptr;
  CPhoneStateWnd* m_phoneState = nullptr;
  HMODULE m_language = nullptr;
  CCellBroadcastDlg* m_cellBroadcast = nullptr;
  // The main window object, kept to delete: the class library forgets it
  // as its main window once the window is destroyed.
  CShellMainWnd* m_mainWindow = nullptr;
  bool m_libraryStarted = false;
};

extern CShellApp theApp;
