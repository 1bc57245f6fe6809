// The owner-drawn report lists of contacts: the browser of the current
// Outlook folder and the selection of the folder being edited. Rows are
// virtual; the item count follows the folder.
#pragma once

#include <string>

#include "CTapHoldListCtrl.h"
#include "Folder.h"
#include "afx/Gdi.h"

class CPhoneBookDialog;

// Shortens `text` from its end, adding "...", until it fits `width` pixels
// (at most 100 times).
std::u16string FitWithEllipsis(HDC dc, std::u16string text, int width);

class CContactListCtrl : public CTapHoldListCtrl {
 public:
  CContactListCtrl() : CTapHoldListCtrl(false) {}

  // The contacts that are the rows.
  virtual GSM::Container<GSM::Contact*>* RowFolder() = 0;
  virtual void GetItemTexts(int index, std::u16string& name, std::u16string& number, std::u16string& kind);
  virtual void OnTapAndHoldAt(CPoint) {}
  virtual void OnTap(CPoint) {}
  virtual void OnEnter() {}

  BOOL InitList(bool modifierKeys);
  void FollowFolder();
  GSM::Contact* ContactAt(int index);
  int SelectedRow() const { return GetNextItem(-1, LVNI_SELECTED); }
  // Selects and focuses only `index`.
  void SelectOnly(int index);
  void RedrawRow(int index);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CPhoneBookDialog* m_pDialog = nullptr;
  int m_tapped = -1;
  bool m_modifierKeys = false;

 protected:
  void OnTapAndHold() override { OnTapAndHoldAt(m_down); }
  void OnLButtonDown(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // Shows the numbers menu of the contact at `index` at the point; true when
  // a kind was chosen (then in `kind`).
  bool TrackNumbersMenu(int index, CPoint point, GSM::PhoneNumber::Id& kind);
  DECLARE_MESSAGE_MAP()

  CPoint m_down;
};

class CSelectionList;

class CContactBrowserList : public CContactListCtrl {
 public:
  GSM::Container<GSM::Contact*>* RowFolder() override;
  void OnTap(CPoint point) override;
  void OnTapAndHoldAt(CPoint point) override;
  void OnEnter() override;
  // Jumps to the first contact starting with the letter.
  void JumpToLetter(WCHAR letter);

  CSelectionList* m_pSelection = nullptr;
  bool m_menuShown = false;
};

class CSelectionList : public CContactListCtrl {
 public:
  GSM::Container<GSM::Contact*>* RowFolder() override { return m_pFolder; }
  void OnTap(CPoint point) override;
  void OnTapAndHoldAt(CPoint point) override;
  void OnEnter() override;
  // Adds the contact (its current number) to the edited folder; false when
  // it was refused or failed.
  bool AddContact(GSM::Contact* contact);
  void RemoveAll();

  GSM::Folder* m_pFolder = nullptr;
  bool m_singlePick = false;

 private:
  void ContextMenu(int index, CPoint point);
  void ChangeNumber(int index, CPoint point);
};
