#include "DiagnosticsScreen.h"

#include <fstream>
#include <sstream>

#include "MainProgramFixture.h"
#include "SharedWindows.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "hdk/WindowList.h"
#include "resource.h"
#include "win32/user.h"

namespace diagnostictest {
namespace {

namespace fs = std::filesystem;
using shelltest::MainProgramFixture;
using shelltest::waitUntil;

constexpr char16_t kProgramFolder[] = u"\\Program Files\\Velmor\\Phone";

// Types the name into the save dialog's name edit (the edit beside the
// folder's label), then OK.
bool saveAs(const std::u16string& name) {
  if (!waitUntil([] { return MainProgramFixture::findWindow(u"Static", kProgramFolder) != nullptr; })) return false;
  uint32_t dialog = 0;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className == u"Static" && record.title == kProgramFolder) dialog = record.parent;
  }
  HWND edit = nullptr;
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.parent == dialog && record.className == u"Edit") edit = reinterpret_cast<HWND>(uintptr_t{handle});
  }
  if (!edit) return false;
  for (char16_t c : name) {
    if (!PostMessageW(edit, WM_CHAR, c, 1)) return false;
  }
  return PostMessageW(reinterpret_cast<HWND>(uintptr_t{dialog}), WM_COMMAND, IDOK, 0) != FALSE;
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
  if (!PostMessageW(window, WM_COMMAND, ID_TESTS, 0)) return nullptr;
  if (!waitUntil([&] { return windowsTitled(u"Diagnostics").size() == before + 1; })) return nullptr;
  return windowsTitled(u"Diagnostics").back();
}

std::string saveReport(HWND results, const std::u16string& name) {
  const fs::path report = hdk::objectStoreRoot() / "Program Files" / "Velmor" / "Phone" /
                          (hdk::toUtf8(name) + ".txt");
  if (!PostMessageW(results, WM_COMMAND, ID_SAVE_REPORT, 0) || !saveAs(name)) return {};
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
