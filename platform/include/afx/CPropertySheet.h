// Property sheets and their pages over the platform's PropertySheetW. Pages
// are made when first shown; each page hears of its activation
// (OnSetActive, OnKillActive, which may refuse to let the page go) and of OK
// and Cancel (OnApply, OnReset). Commands reach the active page before the
// sheet.
#pragma once

#include <vector>

#include "afx/CDialog.h"
#include "win32/prsht.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  CPropertyPage(LPCWSTR templateName, UINT captionId = 0);

  // True lets the page show (the first time after its controls were
  // initialised, later with the data put back into them).
  virtual BOOL OnSetActive();
  // Takes the data from the controls; false keeps the page.
  virtual BOOL OnKillActive();
  // OK on the sheet: OnOK; false keeps the sheet on the page.
  virtual BOOL OnApply();
  // Cancel on the sheet: OnCancel.
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  // The page's part of OK and Cancel; the sheet ends itself.
  void OnOK() override;
  void OnCancel() override;
  void SetModified(BOOL changed = TRUE);
  CPropertySheet* GetSheet() const;

  PROPSHEETPAGEW m_psp{};

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void construct(LPCWSTR templateName, UINT captionId);
  bool m_bFirstSetActive = true;
  std::u16string m_caption;
  static UINT pageCallback(HWND, UINT message, PROPSHEETPAGEW* record);
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const;
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetTitle(LPCWSTR title);
  CWnd* GetTabControl() const;

  // Modeless: the sheet's window (style -1: pop-up, visible, with caption).
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  // Modal: made modeless and run by the class library's modal loop until OK
  // (IDOK) or Cancel (IDCANCEL).
  virtual INT_PTR DoModal();
  BOOL ContinueModal() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* message) override;

  PROPSHEETHEADERW m_psh{};
  // The caption given at construction (or by SetTitle before creation).
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  // Made modeless (Create) rather than run modally.
  BOOL m_bModeless = FALSE;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OfferModalTurn() override;
  // Builds the page records and the header.
  void BuildPropPageArray();
  // Creates the window under the creation hook; null (or -1) on failure.
  HWND createSheet();
  // The class library's own callback: applies the style Create was given
  // (kept in the thread's state, AfxGetThreadState) before the sheet is made.
  static int PropSheetCallback(HWND window, UINT message, LPARAM parameter);

  std::vector<CPropertyPage*> m_pages;

 private:
  void construct(LPCWSTR caption, UINT captionId, CWnd* parent, UINT selectPage);
  std::vector<PROPSHEETPAGEW> m_records;
};
