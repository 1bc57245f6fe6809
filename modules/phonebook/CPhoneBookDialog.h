// The phone-book window "Divuva Duzerevar": the search field, the category
// button, the alphabet bar, the browser of the current Outlook folder and
// the selection of the folder it edits. Without an owner window it is the
// phone book proper (Call, SMS); with one it edits another module's folder;
// over the picker folder the first contact chosen ends it.
#pragma once

#include <string>

#include "CContactListCtrl.h"
#include "CModuleDialog.h"
#include "Folder.h"
#include "PhoneBook.h"
#include "afx/Controls.h"

class CAlphabetBar {
 public:
  // Nine bordered buttons in one row at `top`, 18 pixels high.
  BOOL Create(CWnd* parent, int top, CContactBrowserList* list);
  // Button `index` was tapped: its next letter goes to the browser.
  void Tap(int index);
  int Bottom() const { return m_top + 18; }

 private:
  CContactBrowserList* m_pList = nullptr;
  int m_positions[9] = {};
  int m_top = 0;
};

class CPhoneBookDialog : public CModuleDialog, public GSM::PhoneBook {
 public:
  CPhoneBookDialog(GSM::Folder* folder, CWnd* owner, bool singlePick);
  ~CPhoneBookDialog() override;

  // Creates the window modeless (over the owner window, else over a hidden
  // owner of its own); false when it cannot be made.
  BOOL Open();
  GSM::Folder* EditedFolder() const { return m_pFolder; }
  bool HasOwner() const { return m_pOwner != nullptr; }
  bool IsSinglePick() const { return m_singlePick; }
  void UpdateCommands();
  void ShowMessage(UINT stringId, UINT icon);
  // Ends the window (as a pick, Call, SMS or OK).
  void Close();

  void eventFolderChanged(GSM::Folder* folder) override;
  void eventSpecialFolderChanged(SpecialFolderId id) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { Close(); }
  void OnCancel() override { Close(); }
  void PostNcDestroy() override;
  void OnDestroy();
  void OnSearchChange();
  void OnSearchSetFocus();
  void OnSearchKillFocus();
  void OnCategory();
  void OnLetter(UINT id);
  void OnClear();
  void OnCall();
  void OnSms();
  void OnSettingChange(UINT flags, LPCWSTR section);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateCategoryText();
  void FollowCurrentFolder();

  GSM::Folder* m_pFolder;
  CWnd* m_pOwner;
  bool m_singlePick;
  bool m_initialised = false;
  bool m_closing = false;
  CAlphabetBar m_alphabet;
  CContactBrowserList m_browser;
  CSelectionList m_selection;
  CEdit m_search;
};
