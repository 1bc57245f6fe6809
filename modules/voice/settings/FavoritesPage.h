// The Favorites page: the voice preferences' favourites in a list, each
// opened for editing by a tap, removed through the tap-and-hold menu, and
// added with New; the editor picks a contact from the phone book.
#pragma once

#include "CFontLabels.h"
#include "CHeaderStrip.h"
#include "CTapHoldListCtrl.h"
#include "PhoneBook.h"
#include "SettingsPages.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"

class CFavoriteList;
class CFavoritesListCtrl;

class CFavoriteEditDlg : public CDialog, public GSM::PhoneBook {
 public:
  // Made at once as a modeless dialog with the list as its parent; `index`
  // -1 for a new entry.
  CFavoriteEditDlg(CFavoritesListCtrl* list, CFavoriteList& favorites, int index);
  // After OK: the stored entry's index, or -1.
  int GetResultIndex() const { return m_index; }
  void eventPickedContact(GSM::Contact* contact) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}
  void OnPickContact();
  void OnNameFocus();
  void OnNumberFocus();
  void OnClear();
  void OnSelectAll();
  DECLARE_MESSAGE_MAP()

 private:
  CFavoriteList& m_favorites;
  int m_index;
  CFavoritesListCtrl* m_pList;
  CEdit m_name, m_number;
  CEdit* m_pActiveEdit = &m_name;
  CHeaderStrip m_header;
  CCommandBar m_commandBar;
};

class CFavoritesListCtrl : public CTapHoldListCtrl {
 public:
  CFavoritesListCtrl() : CTapHoldListCtrl(false) {}
  ~CFavoritesListCtrl() override;
  void SetUp();
  void Fill(int selected);
  void OnTapAndHold() override;
  void OnNew();
  bool HasEditor() const { return m_pEditor != nullptr; }
  void BringEditorToFront();

 protected:
  void OnRemove();
  void OnRemoveAll();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnClick(NMHDR* header, LRESULT* result);
  void OnReturn(NMHDR* header, LRESULT* result);
  void OnDestroy();
  LRESULT OnEditorFinished(WPARAM which, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void OpenEditor(int index);
  void CloseEditor();

  CFavoriteEditDlg* m_pEditor = nullptr;
};

class CFavoritesPage : public CVoiceSettingsPage {
 public:
  explicit CFavoritesPage(CVoiceSettingsSheet* sheet);
  ~CFavoritesPage() override;
  BOOL OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnNew();
  DECLARE_MESSAGE_MAP()

 private:
  CFavoritesListCtrl m_list;
};
