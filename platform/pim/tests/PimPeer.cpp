// pim_peer add <last> <first> <mobile>: saves one contact through the object
// model of the handheld named by HALCYON_DEVICE.
#include <cstring>

#include "hdk/Text.h"
#include "win32/pimstore.h"

int main(int argc, char** argv) {
  // The exit code tells the caller how far it got: 2 for wrong arguments, 3 for COM, 4 for
  // creating the application or logging on, 5 for reaching a new contact, 6 for saving.
  if (argc != 5 || std::strcmp(argv[1], "add") != 0) return 2;
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 3;
  CLSID clsid;
  IPOutlookApp* app = nullptr;
  if (FAILED(CLSIDFromProgID(u"PocketOutlook.Application", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app))) ||
      FAILED(app->Logon(nullptr))) {
    return 4;
  }
  IFolder* folder = nullptr;
  IPOutlookItemCollection* items = nullptr;
  IContact* contact = nullptr;
  if (FAILED(app->GetDefaultFolder(olFolderContacts, &folder)) || FAILED(folder->get_Items(&items)) ||
      FAILED(items->Add(&contact))) {
    return 5;
  }
  // The converted text is a temporary that lives until the call returns, long enough for the
  // setter to read it.
  contact->put_LastName(hdk::fromUtf8(argv[2]).c_str());
  contact->put_FirstName(hdk::fromUtf8(argv[3]).c_str());
  contact->put_MobileTelephoneNumber(hdk::fromUtf8(argv[4]).c_str());
  // Kept in a variable because the objects are released before the result is returned.
  const bool saved = SUCCEEDED(contact->Save());
  contact->Release();
  items->Release();
  folder->Release();
  app->Release();
  CoUninitialize();
  return saved ? 0 : 6;
}
