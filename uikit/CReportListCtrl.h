// A report-style list: one font shared by every such list of a program or
// module, four column widths that are kept filling the parent's width,
// rules for dragging the dividers, tap selection and a context menu built
// from overridable operations.
#pragma once

#include "afx/CMenu.h"
#include "afx/CommonControls.h"

class CReportListCtrl : public CListCtrl {
 public:
  explicit CReportListCtrl(bool notifyParent);
  ~CReportListCtrl() override;

  virtual void FillItems() {}
  virtual void CreateColumns() {}
  virtual void ShowContextMenu();
  virtual bool CanShowContextMenu(int) { return true; }
  virtual UINT GetContextMenuId() { return 0; }
  virtual void PrepareContextMenu(CMenu*) {}
  virtual void OnContextMenuCommand(UINT, int) {}
  virtual int GetMinColumnWidth(int column);
  virtual bool OnColumnResized(int column, HDITEMW* item);

  void DeselectAll();
  int GetAvailableWidth(int margin);
  void FitColumnsToWidth();
  bool TrackTapAndHold(HWND window, int x, int y, bool notifyParent);

  static constexpr int kColumns = 4;
  int m_columnWidths[kColumns] = {20, 80, 100, 40};

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void PreSubclassWindow() override;
  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

  bool m_bNotifyParent;
  bool m_bFontSet = false;

 private:
  int ScrollBarWidth() const;
  int LastColumn() const;
};
