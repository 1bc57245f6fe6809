#include "SkinSelectDlg.h"

#include "Folders.h"
#include "Language.h"
#include "LauncherIds.h"
#include "LauncherSkin.h"
#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "hdk/Text.h"
#include "win32/aygshell.h"
#include "win32/files.h"
#include "win32/modules.h"

namespace {

constexpr int kIconWidth = 25;
constexpr int kIconHeight = 19;
constexpr int kColumnWidth = 235;
constexpr int kTextLeft = 30;
constexpr int kHighlightLeft = 29;
constexpr COLORREF kIconTransparent = RGB(255, 0, 255);

std::u16string moduleFolder() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(AfxGetInstanceHandle(), path, MAX_PATH);
  std::u16string folder(path);
  const size_t slash = folder.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string(u"\\") : folder.substr(0, slash + 1);
}

std::u16string loaded(UINT id) {
  CString text;
  text.LoadString(id);
  return std::u16string(static_cast<const WCHAR*>(text));
}

}  // namespace

void CSkinList::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!entries || item->itemID >= entries->size()) return;
  HDC dc = item->hDC;
  RECT row = item->rcItem;
  FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
  const bool marked = static_cast<int>(item->itemID) == current;
  if (marked) {
    RECT highlight = row;
    highlight.left += kHighlightLeft;
    FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  // The skin's icon at the left, framed by thin lines.
  const int top = row.top + (row.bottom - row.top - kIconHeight) / 2;
  if (icons) ImageList_Draw(icons->GetSafeHandle(), 0, dc, row.left + 2, top, ILD_TRANSPARENT);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, row.left + 1, top - 1, row.left + 3 + kIconWidth, top + kIconHeight + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  RECT text{row.left + kTextLeft, row.top + 3, row.right, row.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, (*entries)[item->itemID].name.c_str(), -1, &text, DT_SINGLELINE | DT_NOPREFIX);
}

BEGIN_MESSAGE_MAP(CSkinSelectDlg, CDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

CSkinSelectDlg::CSkinSelectDlg(CWnd* parent, const std::u16string& currentPath)
    : CDialog(IDD_SKIN_SELECT, parent), m_path(currentPath) {}

BOOL CSkinSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&info);
  m_header.SubclassDlgItem(IDC_SKIN_HEADER, this);
  m_list.SubclassDlgItem(IDC_SKIN_LIST, this);
  if (m_icons.Create(kIconWidth, kIconHeight, ILC_COLOR | ILC_MASK, 1, 0)) {
    CBitmap picture;
    if (picture.LoadBitmap(IDB_SKIN_ICON)) m_icons.Add(&picture, kIconTransparent);
    m_list.SetImageList(&m_icons, LVSIL_SMALL);
    m_list.icons = &m_icons;
  }
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, u"", LVCFMT_LEFT, kColumnWidth);
  Fill();
  return TRUE;
}

void CSkinSelectDlg::ScanFolder(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"*.lsk").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::u16string jacketMark = loaded(IDS_ON_JACKET), handheldMark = loaded(IDS_ON_HANDHELD);
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    SkinEntry entry;
    entry.path = folder + found.cFileName;
    HMODULE library = LoadLibraryExW(entry.path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!library) {
      CString text;
      text.LoadString(IDS_INVALID_SKIN);
      MessageBoxW(m_hWnd, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    } else {
      entry.name = GetLauncherSkinTitle(library, GetLanguageIndex());
      FreeLibrary(library);
    }
    if (!IsValidLauncherSkinFile(entry.path.c_str())) continue;
    entry.version = GetLauncherSkinVersion(entry.path.c_str());
    AddSkinEntry(m_entries, std::move(entry), jacketMark, handheldMark);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void CSkinSelectDlg::Fill() {
  m_entries.clear();
  ScanFolder(moduleFolder() + u"Launcher Skins\\");
  ScanFolder(std::u16string(GetFolderPath(FOLDER_PROGRAM)) + u"\\Launcher Skins\\");
  m_list.entries = &m_entries;
  m_list.current = -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    m_list.InsertItem(static_cast<int>(i), m_entries[i].name.c_str());
    if (m_list.current < 0 && hdk::equalsNoCase(m_entries[i].path, m_path)) m_list.current = static_cast<int>(i);
  }
  if (m_list.current >= 0) {
    m_list.SetItemState(m_list.current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void CSkinSelectDlg::OnOK() {
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (selected < 0 || static_cast<size_t>(selected) >= m_entries.size()) return;
  m_path = m_entries[static_cast<size_t>(selected)].path;
  CDialog::OnOK();
}

LRESULT CSkinSelectDlg::OnHelp(WPARAM, LPARAM) {
  AfxGetApp()->WinHelp();
  return TRUE;
}
