#include "PhoneBookFixture.h"

#include <chrono>
#include <thread>

#include "EventReceiver.h"
#include "PhoneBookImpl.h"
#include "win32/registry.h"

void PhoneBookFixture::setGermanLocale() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\International", 0, nullptr, 0, 0, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD germany = 0x0407;
  RegSetValueExW(key, u"LCID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&germany), sizeof germany);
  RegCloseKey(key);
}

void PhoneBookFixture::SetUp() {
  setGermanLocale();

  ASSERT_TRUE(EventReceiver::get().create().isOk());
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"PocketOutlook.Application", &clsid), S_OK);
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app_)),
            S_OK);
  ASSERT_EQ(app_->Logon(nullptr), S_OK);
  IFolder* folder = nullptr;
  ASSERT_EQ(app_->GetDefaultFolder(olFolderContacts, &folder), S_OK);
  ASSERT_EQ(folder->get_Items(&items_), S_OK);
  folder->Release();
}

void PhoneBookFixture::TearDown() {
  PhoneBookImpl::Exit();
  if (items_ != nullptr) items_->Release();
  if (app_ != nullptr) app_->Release();
  CoUninitialize();
  EventReceiver::get().destroy();
}

void PhoneBookFixture::start() { ASSERT_TRUE(PhoneBookImpl::Init(nullptr).isOk()); }

void PhoneBookFixture::save(IPOutlookItemCollection* items, const NewContact& fields) {
  IContact* contact = nullptr;
  ASSERT_EQ(items->Add(&contact), S_OK);
  if (fields.last) contact->put_LastName(fields.last);
  if (fields.first) contact->put_FirstName(fields.first);
  if (fields.company) contact->put_CompanyName(fields.company);
  if (fields.mobile) contact->put_MobileTelephoneNumber(fields.mobile);
  if (fields.work) contact->put_BusinessTelephoneNumber(fields.work);
  if (fields.categories) contact->put_Categories(fields.categories);
  EXPECT_EQ(contact->Save(), S_OK);
  contact->Release();
}

bool PhoneBookFixture::pumpUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

std::vector<std::u16string> PhoneBookFixture::fileAsNames(GSM::Folder* folder) {
  std::vector<std::u16string> names;
  const int size = folder->size();
  for (int i = 0; i < size; ++i) {
    GSM::Contact* contact = folder->get(i);
    names.push_back(contact != nullptr ? contact->getName(8, 0, false, nullptr) : u"<null>");
  }
  return names;
}
