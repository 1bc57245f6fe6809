// Property-sheet pages: their handles, titles and windows.
#include "PropertySheetPage.h"

#include <cstring>

#include "../Dialogs.h"
#include "win32/errors.h"

namespace hdk::user::controls {
namespace {

// Serves pages whose record has no pfnDlgProc; FALSE leaves each message to the dialog's default
// handling.
INT_PTR noDialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A page is a child of the sheet whatever its template says: no frame,
// caption or pop-up style, hidden until the sheet shows it.
constexpr DWORD kStylesPagesLose = WS_POPUP | WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_VISIBLE | WS_DISABLED |
                                   DS_MODALFRAME;

}  // namespace

std::u16string textOrString(HINSTANCE instance, LPCWSTR text) {
  if (!text) return {};
  if (!IS_INTRESOURCE(text)) return text;
  const WCHAR* found = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text in `found` instead
  // of copying it. That text has no closing zero, so the returned length must bound the copy.
  int length = LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)),
                           reinterpret_cast<LPWSTR>(&found), 0);
  return length > 0 && found ? std::u16string(found, static_cast<size_t>(length)) : std::u16string();
}

std::u16string pageTitle(HPROPSHEETPAGE page) {
  PROPSHEETPAGEW* record = page->record();
  if (record->dwFlags & PSP_USETITLE) return textOrString(record->hInstance, record->pszTitle);
  auto dialog = loadDialogTemplate(record->hInstance, record->pszTemplate);
  return dialog ? dialog->caption : std::u16string();
}

bool createPageWindow(HPROPSHEETPAGE page, HWND sheet) {
  // A second call keeps the window and does not ask the callback again.
  if (page->window) return true;
  PROPSHEETPAGEW* record = page->record();
  // The callback is asked before the template is read. A refusal leaves page->window null, so a
  // later call asks again.
  if ((record->dwFlags & PSP_USECALLBACK) && record->pfnCallback &&
      record->pfnCallback(nullptr, PSPCB_CREATE, record) == 0) {
    return false;
  }
  auto dialog = loadDialogTemplate(record->hInstance, record->pszTemplate);
  if (!dialog) return false;
  dialog->style = (dialog->style & ~kStylesPagesLose) | WS_CHILD;
  dialog->exStyle &= ~0x80000000u;  // no OK button of its own in the title bar
  dialog->x = dialog->y = 0;
  // The dialog gets the handle's own copy of the record, whose address stays the same until
  // releasePage.
  page->window = createDialog(*dialog, record->hInstance, sheet,
                              record->pfnDlgProc ? record->pfnDlgProc : noDialogProcedure,
                              reinterpret_cast<LPARAM>(record));
  return page->window != nullptr;
}

void releasePage(HPROPSHEETPAGE page) {
  if (!page) return;
  PROPSHEETPAGEW* record = page->record();
  // The callback must run before the delete, because the record it receives lives in the page's
  // storage.
  if ((record->dwFlags & PSP_USECALLBACK) && record->pfnCallback) record->pfnCallback(nullptr, PSPCB_RELEASE, record);
  delete page;
}

}  // namespace hdk::user::controls

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // A shorter record would let record() read past the copy. PSP_DLGINDIRECT is refused because
  // pages load their template by resource name, not from memory.
  if (!page || page->dwSize < sizeof(PROPSHEETPAGEW) || (page->dwFlags & PSP_DLGINDIRECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto handle = new PSP;
  // Rounds up to whole aligned units: with 16-byte units, a 100-byte record takes (100 + 15) / 16
  // = 7.
  size_t units = (page->dwSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  handle->storage = std::make_unique<std::max_align_t[]>(units);
  std::memcpy(handle->storage.get(), page, page->dwSize);
  return handle;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!page) return FALSE;
  hdk::user::controls::releasePage(page);
  return TRUE;
}
