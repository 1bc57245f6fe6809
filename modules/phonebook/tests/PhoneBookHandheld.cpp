#include "PhoneBookHandheld.h"

#include <cstring>
#include <filesystem>

#include "hdk/CePath.h"
#include "hdk/TitleBar.h"
#include "modem/Modem.h"
#include "win32/pimstore.h"

namespace pbtest {

namespace {

std::filesystem::path hostPath(const std::u16string& cePath) {
  hdk::ResolvedPath resolved;
  hdk::resolveCePath(cePath, resolved);
  return resolved.host;
}

shelltest::DiskContents diskWith(std::vector<std::string> standIns) {
  shelltest::DiskContents disk;
  disk.modules = std::move(standIns);
  return disk;
}

}  // namespace

PhoneBookHandheld::PhoneBookHandheld(hdk::sim::ModemSettings settings, std::vector<std::string> standIns)
    : handheld(std::move(settings), diskWith(std::move(standIns))) {
  std::filesystem::copy_file(COMPOSE_STANDIN, hostPath(u"\\Velmor Disk\\ComposeStandIn.hdm"));
  // The built modules, where the main program's tests have stand-ins.
  for (const char* module : {"PhoneBook.hdm", "Carrierset.hdm"}) {
    const std::filesystem::path built = std::filesystem::path(HDK_DELIVERABLES) / module;
    if (!std::filesystem::exists(built)) continue;
    std::filesystem::copy_file(built, hostPath(u"\\Velmor Disk\\" + std::u16string(module, module + std::strlen(module))),
                               std::filesystem::copy_options::overwrite_existing);
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CLSID clsid{};
  IPOutlookApp* app = nullptr;
  if (CLSIDFromProgID(u"PocketOutlook.Application", &clsid) != S_OK ||
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app)) != S_OK) {
    return;
  }
  app_ = app;
  app->Logon(nullptr);
  IFolder* folder = nullptr;
  IPOutlookItemCollection* items = nullptr;
  if (app->GetDefaultFolder(olFolderContacts, &folder) == S_OK) {
    folder->get_Items(&items);
    folder->Release();
  }
  items_ = items;
}

PhoneBookHandheld::~PhoneBookHandheld() {
  if (items_ != nullptr) static_cast<IPOutlookItemCollection*>(items_)->Release();
  if (app_ != nullptr) static_cast<IPOutlookApp*>(app_)->Release();
  CoUninitialize();
}

bool PhoneBookHandheld::save(const Contact& fields) {
  auto* items = static_cast<IPOutlookItemCollection*>(items_);
  IContact* contact = nullptr;
  if (items == nullptr || items->Add(&contact) != S_OK) return false;
  if (fields.last) contact->put_LastName(fields.last);
  if (fields.first) contact->put_FirstName(fields.first);
  if (fields.mobile) contact->put_MobileTelephoneNumber(fields.mobile);
  if (fields.work) contact->put_BusinessTelephoneNumber(fields.work);
  if (fields.categories) contact->put_Categories(fields.categories);
  const bool saved = contact->Save() == S_OK;
  contact->Release();
  return saved;
}

bool PhoneBookHandheld::start() {
  handheld.start("ComposeStandIn.hdm");
  if (!handheld.logShows("standin: ready")) return false;
  return shelltest::waitUntil(
      [&] { return (driver_ = FindWindowW(composestandin::kWindowClass, composestandin::kWindowTitle)) != nullptr; });
}

bool PhoneBookHandheld::post(UINT request, WPARAM parameter) {
  return driver_ != nullptr && PostMessageW(driver_, request, parameter, 0);
}

HWND PhoneBookHandheld::window(const std::u16string& className, const std::u16string& title, RECT* place) {
  HWND found = nullptr;
  shelltest::waitUntil([&] { return (found = shelltest::MainProgramFixture::findWindow(className, title, place)) != nullptr; });
  return found;
}

bool PhoneBookHandheld::gone(const std::u16string& className, const std::u16string& title) {
  return shelltest::waitUntil([&] { return shelltest::MainProgramFixture::findWindow(className, title) == nullptr; });
}

bool PhoneBookHandheld::tap(const std::u16string& className, const std::u16string& title) {
  HWND found = window(className, title);
  return found != nullptr && shelltest::MainProgramFixture::tap(found);
}

bool PhoneBookHandheld::tapCommand(int command) {
  const int before = handheld.logCount("standin: tapped");
  return post(composestandin::kTapCommand, static_cast<WPARAM>(command)) && handheld.logShows("standin: tapped", before + 1);
}

bool PhoneBookHandheld::tapTitleOk() {
  const RECT& ok = hdk::titlebar::kOkButton;
  return shelltest::MainProgramFixture::tapAt((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
}

std::vector<std::string> PhoneBookHandheld::dialledNumbers() {
  return handheld.modem()->withModem([](hdk::sim::Modem& modem) {
    std::vector<std::string> numbers;
    for (int index = 1; index <= hdk::sim::CallList::kMaxCalls; ++index) {
      if (const hdk::sim::Call* call = modem.core().calls.find(index)) numbers.push_back(call->number);
    }
    return numbers;
  });
}

}  // namespace pbtest
