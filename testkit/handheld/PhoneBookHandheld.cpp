#include "PhoneBookHandheld.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "SharedWindows.h"
#include "hdk/CePath.h"
#include "hdk/Input.h"
#include "hdk/Text.h"
#include "win32/input.h"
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

// Fields not set here keep their defaults, so the RadioCore library is on the disk and the built
// launcher is not.
shelltest::DiskContents diskWith(std::vector<std::string> standIns, const std::string& language, DWORD lcid) {
  shelltest::DiskContents disk;
  disk.modules = std::move(standIns);
  disk.languageFolder = language;
  disk.lcid = lcid;
  return disk;
}

}  // namespace

PhoneBookHandheld::PhoneBookHandheld(hdk::sim::ModemSettings settings, std::vector<std::string> standIns,
                                     const std::string& language, DWORD lcid)
    : handheld(std::move(settings), diskWith(std::move(standIns), language, lcid)) {
  // Must follow the construction of `handheld`, which lays out the disk this path resolves to.
  // Without an overwrite option, copy_file throws if the file is already there.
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
  // On failure both store pointers stay null: save() then returns false and the destructor
  // releases nothing, while the rest of the handheld remains usable.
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

// COM order matters: the collection goes before the application, and both before CoUninitialize.
// This body runs before `handheld` is destroyed, so the store is let go before the fixture closes
// the programs.
PhoneBookHandheld::~PhoneBookHandheld() {
  if (items_ != nullptr) static_cast<IPOutlookItemCollection*>(items_)->Release();
  if (app_ != nullptr) static_cast<IPOutlookApp*>(app_)->Release();
  CoUninitialize();
}

// Null fields are left unset on the new contact. The contact is released whether or not Save
// succeeds; false means no store, no new item or a failed save.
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
  // Until this wait has stored the handle, post() returns false, and so do the methods built on
  // it.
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

// Also true at once for a window that was never shown, so wait for it with window() first when its
// closing is what matters.
bool PhoneBookHandheld::gone(const std::u16string& className, const std::u16string& title) {
  return shelltest::waitUntil([&] { return shelltest::MainProgramFixture::findWindow(className, title) == nullptr; });
}

// Works on one snapshot, so recordOf's pointers stay valid throughout. A child's rectangle is
// relative to its parent, so origins are added up to the first non-child ancestor: a child at
// (10,20) in a top-level window at (0,26) is placed at (10,46). A hidden ancestor on that path
// drops the window.
std::vector<RECT> PhoneBookHandheld::places(const std::u16string& className, const std::u16string& title) {
  const auto windows = hdk::user::SharedWindows::all();
  auto recordOf = [&](uint32_t handle) -> const hdk::user::WindowRecord* {
    for (const auto& [h, record] : windows) {
      if (h == handle) return &record;
    }
    return nullptr;
  };
  std::vector<RECT> found;
  for (const auto& [handle, record] : windows) {
    if (record.className != className || record.title != title || !(record.style & WS_VISIBLE)) continue;
    RECT rect{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
    bool shown = true;
    for (const hdk::user::WindowRecord* parent = recordOf(record.parent); parent && shown;
         parent = recordOf(parent->parent)) {
      shown = (parent->style & WS_VISIBLE) != 0;
      // A window that is not a child already has screen coordinates; its owner only decides
      // whether it counts as shown.
      if (!(record.style & WS_CHILD)) break;
      rect.left += parent->rect[0];
      rect.right += parent->rect[0];
      rect.top += parent->rect[1];
      rect.bottom += parent->rect[1];
      if (!(parent->style & WS_CHILD)) break;
    }
    if (shown) found.push_back(rect);
  }
  std::sort(found.begin(), found.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  return found;
}

std::string PhoneBookHandheld::describe(const std::u16string& className) {
  std::string text;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className != className) continue;
    text += "\"" + hdk::toUtf8(record.title) + "\"" + ((record.style & WS_VISIBLE) ? " shown" : " hidden") +
            ((record.style & WS_DISABLED) ? " disabled" : "") + " at " + std::to_string(record.rect[0]) + "," +
            std::to_string(record.rect[1]);
    // Follows the parents up to the first non-child window. Each step takes a new snapshot; if the
    // parent has vanished meanwhile, `next` stays 0 and the chain ends.
    for (uint32_t parent = record.parent; parent != 0;) {
      uint32_t next = 0;
      for (const auto& [h, r] : hdk::user::SharedWindows::all()) {
        if (h != parent) continue;
        text += " < " + hdk::toUtf8(r.className) + " \"" + hdk::toUtf8(r.title) + "\"" +
                ((r.style & WS_VISIBLE) ? " shown" : " hidden");
        next = (r.style & WS_CHILD) ? r.parent : 0;
      }
      parent = next;
    }
    text += "\n";
  }
  return text;
}

bool PhoneBookHandheld::enabled(const std::u16string& className, const std::u16string& title) {
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className == className && record.title == title && (record.style & WS_VISIBLE) &&
        !(record.style & WS_DISABLED)) {
      return true;
    }
  }
  return false;
}

bool PhoneBookHandheld::controlShows(int id, const std::string& text) {
  // The closing " @" makes the match exact: looking for "1" does not accept a control that shows
  // "12".
  const std::string line = "standin: control " + std::to_string(id) + " = " + text + " @";
  return shelltest::waitUntil([&] {
    const int before = handheld.logCount("standin: control ");
    if (!post(composestandin::kReportControl, static_cast<WPARAM>(id))) return false;
    // The short bound lets an unanswered request be posted again within the outer wait, instead of
    // one lost answer using up all of it.
    handheld.logShows("standin: control ", before + 1, std::chrono::seconds(5));
    const std::string text = handheld.log();
    const size_t last = text.rfind("standin: control ");
    return last != std::string::npos && text.compare(last, line.size(), line) == 0;
  });
}

bool PhoneBookHandheld::stepCombo(const RECT& place, int steps) {
  // A tap drops the list down and gives the combo the focus; a second one
  // folds it; the arrow keys then move the choice.
  const int x = place.left + 10, y = (place.top + place.bottom) / 2;
  if (!shelltest::MainProgramFixture::tapAt(x, y)) return false;
  // Waiting for the list to open, and below for it to fold, keeps the second tap and the arrow
  // keys from arriving before the combo has handled the previous step.
  if (!shelltest::waitUntil([&] { return !places(u"ComboLBox", u"").empty(); })) return false;
  if (!shelltest::MainProgramFixture::tapAt(x, y)) return false;
  if (!shelltest::waitUntil([&] { return places(u"ComboLBox", u"").empty(); })) return false;
  const UINT key = steps > 0 ? VK_DOWN : VK_UP;
  bool ok = true;
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
    // The call stands before `&& ok` so that the release is sent even when the press failed. With
    // steps of -2 the loop sends two VK_UP pairs; with 0 it sends none.
    ok = hdk::input::key(key, true) && ok;
    ok = hdk::input::key(key, false) && ok;
  }
  return ok;
}

// Items count from 0 at the top row. With place.top 100, rowHeight 16 and item 2 the tap lands at
// 100 + 1 + 32 + 8 = 141, the middle of the third row.
bool PhoneBookHandheld::tapListItem(const RECT& place, int item, int rowHeight) {
  return shelltest::MainProgramFixture::tapAt(place.left + 10, place.top + 1 + item * rowHeight + rowHeight / 2);
}

bool PhoneBookHandheld::tap(const std::u16string& className, const std::u16string& title) {
  HWND found = window(className, title);
  return found != nullptr && shelltest::MainProgramFixture::tap(found);
}

bool PhoneBookHandheld::tapCommand(int command) {
  // Counted before posting, so that the line of an earlier tap is not taken for this one's.
  const int before = handheld.logCount("standin: tapped");
  return post(composestandin::kTapCommand, static_cast<WPARAM>(command)) && handheld.logShows("standin: tapped", before + 1);
}

bool PhoneBookHandheld::reached(WPARAM state) {
  // The trailing space keeps state 1 from matching a line for state 10.
  const std::string line = "standin: state " + std::to_string(state) + " ";
  return shelltest::waitUntil([&] {
    const int before = handheld.logCount(line);
    if (!post(composestandin::kReportState, state) || !handheld.logShows(line, before + 1)) return false;
    const std::string text = handheld.log();
    // logShows has just seen the line, so rfind finds it. A "no" makes waitUntil ask again.
    return text.compare(text.rfind(line) + line.size(), 3, "yes") == 0;
  });
}

bool PhoneBookHandheld::servingOperatorIs(const std::string& code) {
  const std::string line = "standin: operator ";
  return shelltest::waitUntil([&] {
    const int before = handheld.logCount(line);
    if (!post(composestandin::kReportOperator) || !handheld.logShows(line, before + 1)) return false;
    const std::string text = handheld.log();
    // Comparing the newline too rejects a longer code that merely begins with `code`, such as
    // 26201 when 262 is expected.
    return text.compare(text.rfind(line) + line.size(), code.size() + 1, code + "\n") == 0;
  });
}

// Call indexes start at 1 and unused ones are skipped, so the numbers come in index order. modem()
// is set here because the constructor uses the fixture's modem-settings form.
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
