// "Voice Settings": a child property sheet over the phone window's client
// area with eight pages (ringer, auto-redial, voicemail, skin, security,
// dialling, favourites, frequencies). Pages store their controls when they
// are left or destroyed; the sheet ends the preferences edit once, when it
// goes, which saves the preferences and tells their receivers.
#pragma once

#include "CPs0.h"
#include "FavoritesPage.h"
#include "SettingsPages.h"
#include "SecurityPage.h"
#include "SkinPage.h"

class CPhoneWindow;

class CVoiceSettingsSheet : public CPs0 {
 public:
  explicit CVoiceSettingsSheet(CPhoneWindow* phone);
  ~CVoiceSettingsSheet() override;
  // Makes the sheet's window; false when it could not be made.
  BOOL CreateView();

  // The phone window's menu bar (0: none) and its buttons.
  void SetMenuBar(UINT menuBarId, UINT buttonsId);
  // As if the phone window's caption OK had been pressed.
  void PressOk();
  CPhoneWindow* GetPhoneWindow() const { return m_pPhone; }

  // The page the sheet opens on while the module stays loaded.
  static int LastPageIndex();

 protected:
  void OnDestroy();
  void OnWindowPosChanged(WINDOWPOS* position);
  DECLARE_MESSAGE_MAP()

 private:
  CPhoneWindow* m_pPhone;
  LPCWSTR m_savedHelpPath = nullptr;
  LPWSTR m_helpPath = nullptr;

  // In tab order; destroyed in the reverse order.
  CRingerPage m_ringer;
  CAutoredialPage m_autoredial;
  CVoicemailPage m_voicemail;
  CSkinPage m_skin;
  CSecurityPage m_security;
  CDialingPage m_dialing;
  CFavoritesPage m_favorites;
  CFrequenciesPage m_frequencies;
};

// The settings view for the phone window; null when it could not be made.
CWnd* OpenVoiceSettings(CPhoneWindow* phone);
