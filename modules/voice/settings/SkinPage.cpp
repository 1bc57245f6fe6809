#include "SkinPage.h"

#include "Folders.h"
#include "VoiceApp.h"
#include "VoiceSettingsIds.h"
#include "VoiceSettingsSheet.h"
#include "VoiceSkin.h"
#include "afx/CWinApp.h"
#include "afx/DataExchange.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"
#include "win32/files.h"
#include "win32/modules.h"

namespace {

constexpr int kIconWidth = 25;
constexpr int kIconHeight = 19;
constexpr int kColumnWidth = 235;
constexpr int kIconLeft = 2;
constexpr int kHighlightLeft = 29;
constexpr int kTextLeft = 30;
// The picture's background colour, left out when it is drawn.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// The folder of the module's own file, lower-cased, and its "Voice Skins".
CString ModuleSkinFolder() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(AfxGetInstanceHandle(), path, MAX_PATH);
  CString folder(path);
  const int slash = folder.ReverseFind(u'\\');
  folder = slash >= 0 ? folder.Left(slash + 1) : CString(u"\\");
  folder.MakeLower();
  return folder + u"Voice Skins\\";
}

const CString* PathOf(const CListCtrl& list, int item) {
  return reinterpret_cast<const CString*>(list.GetItemData(item));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT item) { m_pPage->DrawSkinItem(item); }

void CSkinListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    m_pPage->OnListKey(key);
    return;
  }
  CListCtrl::OnKeyDown(key, repeat, flags);
}

BEGIN_MESSAGE_MAP(CSkinPage, CVoiceSettingsPage)
  ON_WM_DESTROY()
  ON_NOTIFY(NM_CLICK, IDC_SKIN_LIST, OnListClick)
  ON_NOTIFY(NM_DBLCLK, IDC_SKIN_LIST, OnListClick)
END_MESSAGE_MAP()

CSkinPage::CSkinPage(CVoiceSettingsSheet* sheet) : CVoiceSettingsPage(IDD_SKIN_PAGE, sheet), m_list(this) {}

void CSkinPage::DoDataExchange(CDataExchange* exchange) {
  CVoiceSettingsPage::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_SKIN_LIST, m_list);
}

BOOL CSkinPage::OnInitDialog() {
  CVoiceSettingsPage::OnInitDialog();
  if (m_images.Create(kIconWidth, kIconHeight, ILC_COLOR | ILC_MASK, 1, 0)) {
    CBitmap picture;
    if (picture.LoadBitmap(IDB_SKIN_ITEM)) m_images.Add(&picture, kTransparent);
    if (!m_list.GetImageList(LVSIL_SMALL)) m_list.SetImageList(&m_images, LVSIL_SMALL);
  }
  m_list.InsertColumn(0, u"", LVCFMT_LEFT, kColumnWidth);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  return TRUE;
}

BOOL CSkinPage::OnSetActive() {
  if (!CVoiceSettingsPage::OnSetActive()) return FALSE;
  Refill();
  return TRUE;
}

void CSkinPage::FreePaths() {
  if (!m_list.m_hWnd) return;
  for (int item = 0; item < m_list.GetItemCount(); ++item) {
    delete PathOf(m_list, item);
    m_list.SetItemData(item, 0);
  }
}

void CSkinPage::Refill() {
  FreePaths();
  m_list.DeleteAllItems();
  m_highlight = m_cursor = -1;
  ScanFolder(ModuleSkinFolder());
  ScanFolder(CString(GetFolderPath(FOLDER_PROGRAM)) + u"\\Voice Skins\\");
  MoveCursor(m_cursor);
}

void CSkinPage::ScanFolder(const CString& folder) {
  const CString& current = VoicePreferences().m_skinPath;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(folder + u"*.vsk", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString path = folder + found.cFileName;
    CSkinLibrary library(path);
    if (!library.Handle() || !CVoiceSkin::IsValidSkinLibrary(library)) continue;
    const int item = m_list.InsertItem(m_list.GetItemCount(), CVoiceSkin::GetSkinDisplayName(library), 0);
    if (item < 0) continue;
    auto* copy = new CString(path);
    if (!m_list.SetItemData(item, reinterpret_cast<DWORD_PTR>(copy))) {
      delete copy;
      m_list.DeleteItem(item);
      continue;
    }
    if (path.CompareNoCase(current) == 0) m_highlight = m_cursor = item;
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void CSkinPage::MoveCursor(int index) {
  if (index < 0 || index >= m_list.GetItemCount()) return;
  m_cursor = index;
  m_list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(index, FALSE);
}

void CSkinPage::OnListClick(NMHDR*, LRESULT* result) {
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0) m_cursor = focused;
  *result = 0;
}

void CSkinPage::OnListKey(UINT key) {
  if (key == VK_RETURN) {
    m_pSheet->PressOk();
  } else {
    MoveCursor(m_cursor + (key == VK_UP ? -1 : 1));
  }
}

void CSkinPage::DrawSkinItem(LPDRAWITEMSTRUCT item) {
  const int index = static_cast<int>(item->itemID);
  HDC dc = item->hDC;
  RECT row = item->rcItem;
  HBRUSH background = CreateSolidBrush(GetBkColor(dc));
  FillRect(dc, &row, background);
  DeleteObject(background);
  const bool inUse = index == m_highlight;
  if (inUse) {
    RECT highlight = row;
    highlight.left += kHighlightLeft;
    FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  ImageList_Draw(m_images.GetSafeHandle(), 0, dc, row.left + kIconLeft,
                 row.top + (row.bottom - row.top - kIconHeight) / 2, ILD_TRANSPARENT);
  if (item->itemState & ODS_FOCUS) {
    RECT line{row.left, row.top, row.right, row.top + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
    line = {row.left, row.bottom - 1, row.right, row.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  const CString text = m_list.GetItemText(index, 0);
  RECT place{row.left + kTextLeft, row.top, row.right, row.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(inUse ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, text, -1, &place, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

void CSkinPage::OnDestroy() {
  if (m_cursor >= 0 && m_cursor < m_list.GetItemCount()) {
    if (const CString* path = PathOf(m_list, m_cursor)) VoicePreferences().m_skinPath = *path;
  }
  FreePaths();
  CVoiceSettingsPage::OnDestroy();
}
