// The SMS main window: the inbox or the outbox in one list, the
// cell-broadcast folder in another, header labels that choose the folder and
// the sort order, and the menu bar with New.
#pragma once

#include "CModuleDialog.h"
#include "CbViews.h"
#include "CellBroadcast.h"
#include "DropdownHeader.h"
#include "Preferences.h"
#include "SmsEventHandler.h"
#include "SmsMessageList.h"
#include "afx/CommonControls.h"

class CSmsMainDlg : public CModuleDialog,
                    public GSM::SmsEventHandler,
                    public GSM::CellBroadcast::EventHandler,
                    public GSM::Preferences {
 public:
  CSmsMainDlg();
  ~CSmsMainDlg() override;

  void ShowFolder(int folder);
  void RefreshCurrentList();
  int CurrentFolder() const { return m_currentFolder; }

  void eventMessageStatusChanged(int32_t id, GSM::Message::Status status) override;
  void eventMessage(int channel) override;
  void eventSubscription(int channelCount, const Utilities::Range* channels, int languageCount,
                         const Utilities::Range* languages) override;
  void eventMainPreferencesChanged() override;

 BOOL DestroyWindow() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void OnFolderLabel();
  void OnSortLabel();
  void OnShowInbox() { ShowFolder(0); }
  void OnShowOutbox() { ShowFolder(1); }
  void OnShowCellBroadcast() { ShowFolder(2); }
  void OnSortDate() { SortBy(0); }
  void OnSortContact() { SortBy(1); }
  void OnSortStatus() { SortBy(2); }
  void OnSortAscending() { SetDirection(true); }
  void OnSortDescending() { SetDirection(false); }
  void OnNew();
  void OnInfo();
  void OnOptions();
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnListKeyDown(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnSetFocus(CWnd* old);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCWSTR section);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Relayout();
  void SortBy(int key);
  void SetDirection(bool ascending);
  CMessageListBase& CurrentList();
  CString SortKeyName(int key) const;
  CString FolderName(int folder) const;

  CCbTickerWnd m_ticker;
  CDropdownHeader m_folderLabel;
  CDropdownHeader m_sortLabel;
  CSmsMessageList m_messageList;
  CCbMessageList m_cbList;
  CImageList* m_statusImages = nullptr;
  int m_currentFolder = -1;
};
