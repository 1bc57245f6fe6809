// "Skin Selection": the skins of the jacket disk and of the handheld's
// program folder, the current one marked; OK takes the selected one.
#pragma once

#include <string>
#include <vector>

#include "CHeaderStrip.h"
#include "SkinEntries.h"
#include "afx/CDialog.h"
#include "afx/CommonControls.h"

class CSkinList : public CListCtrl {
 public:
  const std::vector<SkinEntry>* entries = nullptr;
  CImageList* icons = nullptr;
  int current = -1;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CSkinSelectDlg : public CDialog {
 public:
  CSkinSelectDlg(CWnd* parent, const std::u16string& currentPath);

  const std::u16string& Path() const { return m_path; }
  const std::vector<SkinEntry>& Entries() const { return m_entries; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Fill();
  void ScanFolder(const std::u16string& folder);

  CHeaderStrip m_header;
  CImageList m_icons;
  CSkinList m_list;
  std::vector<SkinEntry> m_entries;
  std::u16string m_path;
};
