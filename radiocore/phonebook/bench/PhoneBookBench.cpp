// Search and number lookup over 10 000 contacts saved through the object
// model, on a fresh handheld in Germany.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "EventReceiver.h"
#include "PhoneBook.h"
#include "PhoneBookImpl.h"
#include "TempDevice.h"
#include "win32/pimstore.h"
#include "win32/registry.h"

namespace {

constexpr int kContacts = 10000;

std::u16string digits(int value) {
  std::u16string text;
  for (int i = 0; i < 5; ++i) {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  }
  return text;
}

// One handheld for every benchmark of the run.
class ContactBook {
 public:
  ContactBook() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\International", 0, nullptr, 0, 0, nullptr, &key, nullptr);
    const DWORD germany = 0x0407;
    RegSetValueExW(key, u"LCID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&germany), sizeof germany);
    RegCloseKey(key);
    EventReceiver::get().create();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CLSID clsid;
    CLSIDFromProgID(u"PocketOutlook.Application", &clsid);
    IPOutlookApp* app = nullptr;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app));
    app->Logon(nullptr);
    IFolder* folder = nullptr;
    app->GetDefaultFolder(olFolderContacts, &folder);
    IPOutlookItemCollection* items = nullptr;
    folder->get_Items(&items);
    const char16_t* surnames[] = {u"Anders", u"Brown", u"Miller", u"Smith", u"Zeta", u"Able", u"Nguyen", u"Oakes"};
    const char16_t* givens[] = {u"Anna", u"Ben", u"Andy", u"Zoe", u"Mia", u"Anne", u"Tom"};
    for (int i = 0; i < kContacts; ++i) {
      IContact* contact = nullptr;
      items->Add(&contact);
      contact->put_LastName((surnames[(i * 7) % 8] + digits(i)).c_str());
      contact->put_FirstName(givens[(i * 13) % 7]);
      contact->put_MobileTelephoneNumber((u"0171 " + digits(i)).c_str());
      contact->put_HomeTelephoneNumber((u"030 " + digits(i)).c_str());
      contact->Save();
      contact->Release();
    }
    items->Release();
    folder->Release();
    app->Release();
    PhoneBookImpl::Init(nullptr);
  }

 private:
  hdk::testing::TempDevice device_;
};

ContactBook& book() {
  static ContactBook instance;
  return instance;
}

void searchByName(benchmark::State& state) {
  book();
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  for (auto _ : state) {
    GSM::PhoneBook::findContacts(u"an");
    benchmark::DoNotOptimize(root->size());
  }
}
BENCHMARK(searchByName)->Unit(benchmark::kMillisecond);

void findLetter(benchmark::State& state) {
  book();
  GSM::PhoneBook::findContacts(u"");
  for (auto _ : state) benchmark::DoNotOptimize(GSM::PhoneBook::findLetter(u'm'));
}
BENCHMARK(findLetter)->Unit(benchmark::kMicrosecond);

// A number no contact has: the whole book is walked.
void lookupNumber(benchmark::State& state) {
  book();
  for (auto _ : state) benchmark::DoNotOptimize(GSM::PhoneBook::lookup(u"+49 40 1"));
}
BENCHMARK(lookupNumber)->Unit(benchmark::kMillisecond);

}  // namespace
