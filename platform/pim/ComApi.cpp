// Object creation for the handheld's in-process classes: only the contacts
// object model is one.
#include "OutlookApp.h"
#include "win32/strings.h"

namespace {

const CLSID kOutlookAppClass = {0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};

// Counted per thread, so a thread has to initialise for itself before CoCreateInstance will serve
// it.
thread_local int comInitialisations = 0;

}  // namespace

HRESULT CoInitializeEx(void*, DWORD) {
  ++comInitialisations;
  // A repeated call gives S_FALSE but still counts, so it needs its own CoUninitialize.
  return comInitialisations == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (comInitialisations > 0) --comInitialisations;
}

HRESULT CLSIDFromProgID(LPCWSTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  if (_wcsicmp(progId, u"PocketOutlook.Application") != 0) return CO_E_CLASSSTRING;
  *clsid = kOutlookAppClass;
  return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, void* outer, DWORD, const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (comInitialisations == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return E_INVALIDARG;
  if (!(clsid == kOutlookAppClass)) return REGDB_E_CLASSNOTREG;
  auto* app = new hdk::pim::OutlookApp();
  const HRESULT result = app->QueryInterface(iid, object);
  // The new object starts with one reference and a successful QueryInterface adds the caller's;
  // dropping the first leaves the caller as owner, or destroys the object when the interface was
  // refused.
  app->Release();
  return result;
}
