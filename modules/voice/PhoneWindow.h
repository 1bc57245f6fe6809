// The phone window: a pop-up owned by a hidden window titled "Voice" that
// shows one view at a time (the advanced dialog with the call list, or the
// call history) above the command bar with the Tools menu.
#pragma once

#include "Contact.h"
#include "Phone.h"
#include "PhoneBook.h"
#include "PopupDialogs.h"
#include "SimToolkit.h"
#include "SupplementaryServices.h"
#include "afx/CMenu.h"
#include "afx/CToolBar.h"
#include "afx/CWnd.h"
#include "win32/aygshell.h"

class CPhoneWindow : public CWnd,
                     public GSM::PhoneBook,
                     public GSM::Phone,
                     public GSM::SupplementaryServices::EventHandler,
                     public GSM::SimToolkitEventHandler {
 public:
  CPhoneWindow();
  ~CPhoneWindow() override;

  // A new phone window made the module's main window; null when it could
  // not be made.
  static CPhoneWindow* CreatePhoneWindow();
  // Destroys the window and its hidden owner.
  void DestroyPhoneWindow();

  void Activate();
  void BringToFront();
  void ShowPhoneView();
  void CloseCurrentView();
  bool IsPhoneViewShown() const { return m_pParkedView == nullptr; }
  bool IsSimpleMode() const { return m_simpleMode; }
  void ToggleMode();
  // Switches to the advanced view while several calls are up in simple
  // mode, and back once they are fewer; only while the phone view shows.
  void UpdateAutomaticMode();
  void LayoutView();
  bool CanDial();
  bool DialNumber(LPCWSTR number);
  bool DialContact(GSM::Contact* contact);
  void StepSpeakerVolume(int direction);
  void ShowSpeedDialMenu();
  void PickAndDial();
  void ShowCallHistory();
  void ShowVoiceSettings();
  void ShowAbout();

  void SetMenuBar(UINT menuBarId, UINT buttonsId);
  void HideMenuButton(UINT command, bool hide);
  void SetMenuButtonInfo(UINT command, BYTE style, BYTE state);
  void EnableMenuCommand(UINT command, bool enable);
  CWnd* GetCurrentView() const { return m_pCurrentView; }

  CString m_pendingDialText;
  bool m_reportIdleOnDestroy = true;

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

  // GSM events.
  void eventPickedContact(GSM::Contact* contact) override;
  void eventCurrentCallsChanged() override;
  void eventFailure(GSM::Result& result) override;
  void eventStatusChanged() override;
  void eventServiceCompleted(GSM::SupplementaryServices::Code code,
                             GSM::SupplementaryServices::Action action) override;
  void eventFailure(const GSM::Result& result) override;
  void eventSimToolkit() override;
  void eventSimToolkitSetup() override;

 protected:
  void PostNcDestroy() override;
  int OnCreate(LPCREATESTRUCT create);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCWSTR section);
  void OnOk();
  void OnCommandRange(UINT id);
  LRESULT OnDialHistoryCall(WPARAM, LPARAM id);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteView(CWnd*& view);
  void ShowFailure(const GSM::Result& result);

  CWnd* m_pOwner = nullptr;
  SHACTIVATEINFO m_activateInfo{};
  bool m_simpleMode = false;
  bool m_simToolkitShown = false;
  bool m_simToolkitAllowed = true;
  bool m_autoAdvanced = false;
  CWnd* m_pCurrentView = nullptr;
  CWnd* m_pParkedView = nullptr;
  HMENU m_hToolsMenu = nullptr;
  CCommandBar m_commandBar;
  int m_maxVolume = 100;
  int m_volumeStep = 10;
  CUssdWorkingDialog m_ussdDialog;
};
