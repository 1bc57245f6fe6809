// The Skin page: the voice skins of the module's skin folder and of the
// program folder, the one in use highlighted; the skin under the cursor
// becomes the voice preferences' skin when the page goes.
#pragma once

#include "SettingsPages.h"
#include "afx/CommonControls.h"

class CSkinPage;

class CSkinListCtrl : public CListCtrl {
 public:
  explicit CSkinListCtrl(CSkinPage* page) : m_pPage(page) {}
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  CSkinPage* m_pPage;
};

class CSkinPage : public CVoiceSettingsPage {
 public:
  explicit CSkinPage(CVoiceSettingsSheet* sheet);
  BOOL OnSetActive() override;

  void DrawSkinItem(LPDRAWITEMSTRUCT item);
  void OnListKey(UINT key);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnListClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void Refill();
  void ScanFolder(const CString& folder);
  void FreePaths();
  void MoveCursor(int index);

  CImageList m_images;
  CSkinListCtrl m_list;
  int m_highlight = -1;
  int m_cursor = -1;
};
