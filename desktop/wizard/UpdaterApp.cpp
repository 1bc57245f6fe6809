#include <cstdio>

#include "DataSource.h"
#include "Exceptions.h"
#include "Holders.h"
#include "Messages.h"
#include "PackageCheck.h"
#include "Wizard.h"
#include "win32/errors.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/modules.h"

namespace {

std::u16string title = u"Halcyon Deck for GSM/GPRS Networks Update Release 1";

bool EndsWithAutomaticName(std::string path) {
  constexpr std::string_view name = "\\fkiln.exe";
  for (auto& c : path) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

std::string AnsiPath(const WCHAR* path) {
  std::string ansi;
  for (const WCHAR* c = path; *c; ++c) ansi += char(*c < 0x80 ? *c : '?');
  return ansi;
}

}  // namespace

const std::u16string& ProgramTitle() { return title; }

bool CUpdaterApp::InitInstance() {
  exitCode_ = 1;
  HandleHolder mutex(CreateMutexW(nullptr, FALSE, kInstanceName));
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  const UINT message = RegisterWindowMessageW(kInstanceName);
  if (existed) {
    PostMessageW(HWND_BROADCAST, message, 0, 0);
    return false;
  }
  HINSTANCE resources = GetModuleHandleW(nullptr);
  std::u16string text;
  if (LoadTextById(102, &text)) title = text;

  bool fromRun = false;
  try {
    bool matches = false;
    if (!desktop::VerifyPackageDigest(&matches, programFile_)) RaiseError(GetLastError());
    if (!matches) {
      ShowIdBox(1549);
      // Held Shift goes on with a damaged package; that is written where it
      // can be seen afterwards.
      if (GetKeyState(VK_SHIFT) >= 0) return false;
      std::fprintf(stderr, "The package's check sum does not match; going on as Shift was held.\n");
    }
    const std::string path = programFile_ ? AnsiPath(programFile_) : desktop::GetModuleFilePath();
    const bool firmware = IsFirmwarePresent();
    const bool software = IsSoftwarePresent();
    if (!firmware && !software) {
      ShowIdBox(1551);
      return false;
    }
    CWizardSheet sheet(resources);
    sheet.SetAutomatic(EndsWithAutomaticName(path));
    sheet.SetInstanceMessage(message);
    std::vector<std::unique_ptr<CWizardPage>> pages;
    pages.push_back(std::make_unique<CPageWelcome>(&sheet));
    if (software) {
      pages.push_back(std::make_unique<CPagePrepare>(&sheet));
      pages.push_back(std::make_unique<CPageConnect>(&sheet));
      pages.push_back(std::make_unique<CPageSoftwareVersion>(&sheet));
      pages.push_back(std::make_unique<CPageSoftwareUpdate>(&sheet));
    }
    if (firmware) {
      pages.push_back(std::make_unique<CPageFirmwareVersion>(&sheet, software));
      pages.push_back(std::make_unique<CPageFirmwareUpdate>(&sheet, software));
    }
    pages.push_back(std::make_unique<CPageFinish>(&sheet));
    fromRun = true;
    if (sheet.Run() == IDOK) exitCode_ = 0;
  } catch (...) {
    Exception* chain = TakeHandled();
    // The sheet's own exception already carries 1550 in front.
    ShowIdChainBox(1550, fromRun && chain->Owned() ? chain->Cause() : chain);
    FreeChain(chain);
  }
  return false;
}
