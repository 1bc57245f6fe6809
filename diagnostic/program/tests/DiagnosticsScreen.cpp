#include "DiagnosticsScreen.h"

#include <fstream>
#include <sstream>

#include "MainProgramFixture.h"
#include "ScreenTaps.h"
#include "SharedWindows.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "hdk/WindowList.h"
#include "resource.h"
#include "win32/input.h"
#include "win32/user.h"

namespace diagnostictest {
namespace {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char16_t kProgramFolder[] = u"\\Program Files\\Velmor\\Phone";
// A tap on the first item of a menu bar, a few pixels into it.
constexpr int kFirstItem = 12;

// Taps the name edit of the save dialog (the edit beside the folder's
// label), types the name, then taps the dialog's OK.
bool saveAs(const std::u16string& name) {
  if (!waitUntil([] { return MainProgramFixture::findWindow(u"Static", kProgramFolder) != nullptr; })) return false;
  uint32_t dialog = 0;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className == u"Static" && record.title == kProgramFolder) dialog = record.parent;
  }
  HWND edit = nullptr, ok = nullptr;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.parent != dialog) continue;
    if (record.className == u"Edit") edit = reinterpret_cast<HWND>(uintptr_t{handle});
    if (record.className == u"Button" && record.title == u"OK") ok = reinterpret_cast<HWND>(uintptr_t{handle});
  }
  if (!edit || !ok || !MainProgramFixture::tap(edit) || !MainProgramFixture::type(name)) return false;
  // Every key handled before OK reads the name.
  if (!waitUntil([&] { return SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0) == LRESULT(name.size()); })) return false;
  return MainProgramFixture::tap(ok);
}

}  // namespace

std::vector<HWND> windowsTitled(const std::u16string& title) {
  std::vector<HWND> found;
  for (const auto& window : hdk::visibleTopLevelWindows()) {
    if (window.title == title) found.push_back(window.window);
  }
  return found;
}

HWND runTests(HWND window) {
  const size_t before = windowsTitled(u"Diagnostics").size();
  // "Tests", the first item of the window's menu bar, once the window is in
  // front with its bar.
  if (!waitUntil([&] { return GetForegroundWindow() == window; })) return nullptr;
  if (!MainProgramFixture::tapMenuBar(kFirstItem)) return nullptr;
  if (!waitUntil([&] { return windowsTitled(u"Diagnostics").size() == before + 1; })) return nullptr;
  return windowsTitled(u"Diagnostics").back();
}

bool closeResults(HWND results) {
  if (!shelltest::tapTitleOk(results)) return false;
  return waitUntil([&] { return !IsWindow(results); });
}

std::string saveReport(HWND results, const std::u16string& name) {
  const fs::path report = hdk::objectStoreRoot() / "Program Files" / "Velmor" / "Phone" /
                          (hdk::toUtf8(name) + ".txt");
  // "Save", the only item of the results page's menu bar.
  if (!waitUntil([&] { return GetForegroundWindow() == results; })) return {};
  if (!MainProgramFixture::tapMenuBar(kFirstItem) || !saveAs(name)) return {};
  if (!waitUntil([&] { return fs::exists(report) && fileText(report).find("Test results:") != std::string::npos; }))
    return {};
  return fileText(report);
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace diagnostictest
