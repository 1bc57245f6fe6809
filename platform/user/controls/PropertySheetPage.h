// A property-sheet page behind its handle: the caller's record, copied whole
// (a longer record carries the caller's own data after the platform's
// fields), and the page's window once the sheet made it.
#pragma once

#include <memory>
#include <string>

#include "win32/prsht.h"

struct PSP {
  std::unique_ptr<std::max_align_t[]> storage;
  HWND window = nullptr;

  PROPSHEETPAGEW* record() { return reinterpret_cast<PROPSHEETPAGEW*>(storage.get()); }
};

namespace hdk::user::controls {

// The tab's text: the record's title (text or string id) with PSP_USETITLE,
// else the caption of the page's template.
std::u16string pageTitle(HPROPSHEETPAGE page);
// Makes the page's window inside `sheet` (hidden); false when the page's
// callback refuses or its template cannot be read.
bool createPageWindow(HPROPSHEETPAGE page, HWND sheet);
// The page's callback hears PSPCB_RELEASE, then the handle is freed.
void releasePage(HPROPSHEETPAGE page);
// Text or string id of a module, as property sheets take their captions.
std::u16string textOrString(HINSTANCE instance, LPCWSTR text);

}  // namespace hdk::user::controls
