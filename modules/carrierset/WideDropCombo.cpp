#include "WideDropCombo.h"

#include <algorithm>
#include <string>

#include "DeviceModel.h"
#include "afx/Gdi.h"
#include "win32/combobox.h"

namespace {

// Posted when the list drops: it shows only after the combo has told the
// page.
constexpr UINT kPlaceDropDown = WM_APP + 0x10;
// The system's border metric, twice of which pads the widest item.
constexpr int kBorderMetric = 45;

struct DroppedList {
  HWND owner;
  HWND list;
};

BOOL FindDroppedList(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<DroppedList*>(param);
  WCHAR name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (::GetParent(window) != found->owner || !::IsWindowVisible(window) || std::u16string(name) != u"ComboLBox") {
    return TRUE;
  }
  found->list = window;
  return FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWideDropCombo, CComboBox)
  ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
  ON_MESSAGE(kPlaceDropDown, OnPlaceDropDown)
END_MESSAGE_MAP()

void CWideDropCombo::WidenDropDown() { WidenDropDown(IsRecentOsBuild()); }

void CWideDropCombo::WidenDropDown(bool recentBuild) {
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  CFont* font = GetFont();
  CGdiObject* previous = font != nullptr ? dc->SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CString text;
    GetLBText(i, text);
    SIZE size{};
    GetTextExtentPoint32W(dc->m_hDC, text, text.GetLength(), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  if (previous != nullptr) dc->SelectObject(previous);
  ReleaseDC(dc);
  const int width = std::min(widest + 2 * GetSystemMetrics(kBorderMetric), GetSystemMetrics(SM_CXSCREEN));
  if (recentBuild) {
    m_dropWidth = 0;
    SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width));
  } else {
    m_dropWidth = width;
  }
}

BOOL CWideDropCombo::OnDropDown() {
  if (m_dropWidth > 0) PostMessage(kPlaceDropDown);
  return FALSE;  // the page hears of it too
}

LRESULT CWideDropCombo::OnPlaceDropDown(WPARAM, LPARAM) {
  if (!GetDroppedState()) return 0;
  DroppedList found{GetTopLevelParent()->m_hWnd, nullptr};
  ::EnumWindows(FindDroppedList, reinterpret_cast<LPARAM>(&found));
  if (found.list == nullptr) return 0;
  CRect list, page;
  ::GetWindowRect(found.list, &list);
  GetParent()->GetWindowRect(&page);
  CRect wide(list.left, list.top, list.left + std::max(m_dropWidth, list.Width()), list.bottom);
  if (wide.right > page.right) wide.OffsetRect(page.right - wide.right, 0);
  if (wide.left < page.left) wide.OffsetRect(page.left - wide.left, 0);
  ::SetWindowPos(found.list, nullptr, wide.left, wide.top, wide.Width(), wide.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}
