// The kit's property sheet: tabs at the bottom, a caption "Window:Title"
// split into the window's text and the title above the pages, modeless
// creation with or without a hidden top-level owner, and a modal run.
#pragma once

#include "afx/CPropertySheet.h"

class CPs0 : public CPropertySheet {
  DECLARE_DYNAMIC(CPs0)

 public:
  CPs0();
  CPs0(LPCWSTR caption, CWnd* parent = nullptr, UINT firstPage = 0);
  CPs0(UINT captionId, CWnd* parent = nullptr, UINT firstPage = 0);
  ~CPs0() override;

  // Style -1: pop-up, visible, with caption.
  BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0) override;
  BOOL CreateWithOwner(DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  BOOL ShowSheet(CWnd* parent, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  BOOL ShowOwnedSheet(DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  virtual INT_PTR RunModal();
  void SetCaption(LPCWSTR text) { m_strCaption = text; }

  static int PropSheetCallback(HWND window, UINT message, LPARAM parameter);

 protected:
  void PostNcDestroy() override;
  // For a sheet over a hidden owner, from its WM_WINDOWPOSCHANGED: a move
  // that left the owner's top is undone (the left edge stays).
  void KeepAtOwnersTop(const WINDOWPOS* position);

  CWnd* m_pOwner = nullptr;

 private:
  void PrepareModeless(DWORD style, DWORD exStyle);
};
