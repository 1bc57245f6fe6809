/*
 * Keeps a report list's columns matched to its parent's width and turns a held tap into a context
 * menu. A button press first settles the selection, then TrackTapAndHold may lead to
 * ShowContextMenu, which works on the selected item. Column widths are held in m_columnWidths,
 * shared by FitColumnsToWidth and OnColumnResized; finished divider drags reach the latter through
 * OnNotify.
 */
#include "CReportListCtrl.h"

#include <algorithm>

#include "SharedFont.h"
#include "TapAndHold.h"
#include "afx/CWinApp.h"
#include "win32/aygshell.h"

namespace {

SharedFont listFont(-11, 0, 0);

// Lets TrackTapAndHold reach the list's own context menu through the
// recognition the labels and lists share.
class ContextMenuTarget : public CTapHoldTarget {
 public:
  explicit ContextMenuTarget(CReportListCtrl& list) : m_list(list) {}
  void OnTapAndHold() override { m_list.ShowContextMenu(); }

 private:
  CReportListCtrl& m_list;
};

}  // namespace

BEGIN_MESSAGE_MAP(CReportListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CReportListCtrl::CReportListCtrl(bool notifyParent) : m_bNotifyParent(notifyParent) { listFont.Acquire(); }

CReportListCtrl::~CReportListCtrl() { listFont.Release(); }

int CReportListCtrl::OnCreate(LPCREATESTRUCT create) {
  int result = CListCtrl::OnCreate(create);
  if (result == 0) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(listFont.Handle()), TRUE);
    m_bFontSet = true;
  }
  return result;
}

// A control attached to an existing window gets no WM_CREATE here, so the font is sent from this
// path too.
void CReportListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  if (!m_bFontSet) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(listFont.Handle()), TRUE);
}

// The selection is set before tracking because ShowContextMenu takes the first selected item; a
// press on empty space clears it and so yields no menu. The base class sees the press only when no
// tap-and-hold was recognized.
void CReportListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  int item = HitTest(point);
  if (item >= 0) {
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus();
  } else {
    DeselectAll();
  }
  if (!TrackTapAndHold(m_hWnd, point.x, point.y, m_bNotifyParent)) CListCtrl::OnLButtonDown(flags, point);
}

void CReportListCtrl::DeselectAll() {
  for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0; item = GetNextItem(item, LVNI_SELECTED)) {
    SetItemState(item, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

bool CReportListCtrl::TrackTapAndHold(HWND window, int x, int y, bool notifyParent) {
  ContextMenuTarget target(*this);
  return RecognizeTapAndHold(&target, window, x, y, notifyParent);
}

void CReportListCtrl::ShowContextMenu() {
  int item = GetNextItem(-1, LVNI_SELECTED);
  if (item < 0 || !CanShowContextMenu(item)) return;
  UINT menuId = GetContextMenuId();
  if (menuId == 0) return;
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup) {
    PrepareContextMenu(popup);
    DWORD position = GetMessagePos();
    UINT command = static_cast<UINT>(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD,
                                                           static_cast<short>(LOWORD(position)),
                                                           static_cast<short>(HIWORD(position)), this));
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and 0 when the menu is
    // dismissed, so overrides must expect 0.
    OnContextMenuCommand(command, item);
  }
  menu.DestroyMenu();
}

// Column 0's minimum is its own stored width, so fitting and dragging cannot narrow it.
int CReportListCtrl::GetMinColumnWidth(int column) { return column == 0 ? m_columnWidths[0] : 50; }

int CReportListCtrl::ScrollBarWidth() const {
  return (GetStyle() & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
}

int CReportListCtrl::GetAvailableWidth(int margin) {
  CRect parent;
  GetParent()->GetClientRect(&parent);
  return parent.Width() - margin - ScrollBarWidth();
}

// The last column the widths can speak for: the header's last item, within
// the four stored widths (-1 when the list has no column).
int CReportListCtrl::LastColumn() const {
  CHeaderCtrl* header = GetHeaderCtrl();
  int count = header ? header->GetItemCount() : 0;
  return std::min(count, kColumns) - 1;
}

// With four columns at the initial widths (240 in all) and 300 available, the last grows from 40
// to 100. With 200, the last is already under its minimum of 50 and stays 40, so column 2 drops
// from 100 to 60. With 150, column 2 stops at 50 and the total stays at 190.
void CReportListCtrl::FitColumnsToWidth() {
  int last = LastColumn();
  if (last < 0) return;
  int total = 0;
  for (int i = 0; i <= last; ++i) total += m_columnWidths[i];
  int available = GetAvailableWidth(0);
  if (total < available) {
    m_columnWidths[last] += available - total;
    SetColumnWidth(last, m_columnWidths[last]);
  } else if (total > available) {
    int excess = total - available;
    int minimum = GetMinColumnWidth(last);
    if (m_columnWidths[last] > minimum) {
      int shrunk = std::max(m_columnWidths[last] - excess, minimum);
      excess -= m_columnWidths[last] - shrunk;
      m_columnWidths[last] = shrunk;
      SetColumnWidth(last, shrunk);
    }
    // The column before the last gives the rest, but never below its own
    // minimum: a width of 0 or less would hide it, and -1 and -2 are the
    // platform's auto-size codes.
    if (excess > 0 && last > 0) {
      int before = last - 1;
      int width = std::max(m_columnWidths[before] - excess, GetMinColumnWidth(before));
      if (width != m_columnWidths[before]) {
        m_columnWidths[before] = width;
        SetColumnWidth(before, width);
      }
    }
  }
}

bool CReportListCtrl::OnColumnResized(int column, HDITEMW* item) {
  if (column < 0 || column >= kColumns) return false;
  int width = std::max(item->cxy, GetMinColumnWidth(column));
  if (width == m_columnWidths[column]) return false;
  // The next column takes the opposite change, which keeps the sum. Dragging column 1 from 80 to
  // 150 would leave column 2 at 30; the shortfall of 20 goes back, giving 130 and 50, still 180
  // together.
  int difference = m_columnWidths[column] - width;
  int next = column + 1;
  if (next < kColumns) {
    int nextWidth = m_columnWidths[next] + difference;
    int nextMinimum = GetMinColumnWidth(next);
    if (nextWidth < nextMinimum) {
      int shortfall = nextMinimum - nextWidth;
      difference += shortfall;
      width -= shortfall;
      nextWidth = nextMinimum;
    }
    m_columnWidths[next] = nextWidth;
    SetColumnWidth(next, nextWidth);
  }
  item->cxy = width;
  Invalidate();
  m_columnWidths[column] = width;
  return difference != 0;
}

BOOL CReportListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Only hdr may be read until the code proves this is a header notification; others carry
  // different structures.
  auto* header = reinterpret_cast<NMHEADERW*>(lParam);
  switch (header->hdr.code) {
    // A result of 1 refuses the drag, which fixes the dividers of the first and last header items.
    case HDN_BEGINTRACK: {
      CHeaderCtrl* control = GetHeaderCtrl();
      int last = control ? control->GetItemCount() - 1 : 0;
      *result = (header->iItem == 0 || header->iItem == last) ? 1 : 0;
      return TRUE;
    }
    case HDN_DIVIDERDBLCLICK:
      *result = 1;
      return TRUE;
    case HDN_ENDTRACK:
      if (header->pitem) OnColumnResized(header->iItem, header->pitem);
      *result = 0;
      break;
    default:
      *result = 0;
      break;
  }
  return CListCtrl::OnNotify(wParam, lParam, result);
}
