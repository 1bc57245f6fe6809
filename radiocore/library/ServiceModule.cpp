/*
 * Loads one plug-in module, finds its entries and lets it go again. load calls the module's
 * initModule with this record, resolve looks up entries and keeps track of whether the module is
 * busy, and unload calls exitModule. The library itself is freed by a message to the receiver
 * window, because the unload may have been started from the module's own code.
 */
#include "ServiceModule.h"

#include <string>

#include "EventReceiver.h"
#include "Folders.h"
#include "Library.h"
#include "ResultCodes.h"
#include "ServiceTable.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/user.h"

namespace {
constexpr short kLoadFunction = 4100;
constexpr short kResolveFunction = 4101;
}  // namespace

ServiceModule::~ServiceModule() { unload(); }

// "Sms.hdm" passes, while "..\Sms.hdm" fails on the backslash and "C:Sms.hdm" on the colon.
bool ServiceModule::isPlainFileName(const WCHAR* fileName) {
  if (fileName == nullptr || *fileName == 0) return false;
  std::u16string_view name(fileName);
  if (name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

GSM::Result ServiceModule::load(const WCHAR* fileName) {
  GSM::Result result(kLoadFunction);
  if (library_ != nullptr) return result;
  if (!isPlainFileName(fileName)) return result(ERROR_INVALID_NAME, GSM::Result::cSystemError);
  const WCHAR* folder = GetFolderPath(FOLDER_JACKET_MODULES);
  // Without the jacket disk the folder is empty: a module never comes from
  // the handheld's root.
  if (folder == nullptr || *folder == 0) return result(ERROR_PATH_NOT_FOUND, GSM::Result::cSystemError);
  std::u16string path(folder);
  path += u'\\';
  path += fileName;
  HMODULE library = LoadDriver(path.c_str());
  if (library == nullptr) return result(GetLastError(), GSM::Result::cSystemError);
  library_ = library;
  fileName_.assign(fileName);
  // The entry is optional. When ServiceModuleList loads the module, the record joins the list only
  // after this call, so GSM::moduleIdle called from inside initModule finds no record.
  if (FARPROC init = GetProcAddressW(library_, ServiceTable::kInitModule)) {
    reinterpret_cast<void (*)(void*)>(init)(this);
  }
  return result;
}

GSM::Result ServiceModule::resolve(const WCHAR* entryName, FARPROC& address, bool required, bool markBusy) {
  GSM::Result result(kResolveFunction);
  // Cleared first, so that a failed lookup never leaves the caller with an old address.
  address = nullptr;
  if (library_ == nullptr) return result(ResultCodes::kModuleNotAvailable, GSM::Result::cStringId);
  address = GetProcAddressW(library_, entryName);
  if (address == nullptr && required) return result(GetLastError(), GSM::Result::cSystemError);
  if (markBusy) idle_ = false;
  return result;
}

void ServiceModule::unload() {
  if (library_ != nullptr) {
    HMODULE library = library_;
    // exitModule has to run while the library is still loaded.
    if (FARPROC exit = GetProcAddressW(library, ServiceTable::kExitModule)) reinterpret_cast<void (*)()>(exit)();
    const WCHAR* activeFile = ServiceTable::moduleFile(GSM::getActiveService());
    // The name comparison needs fileName_, which is therefore cleared only at the end.
    if (activeFile != nullptr && hasName(activeFile)) GSM::setActiveService(GSM::cNoService);
    // Cleared so that a second unload, such as the one from the destructor, neither calls
    // exitModule again nor frees the library twice.
    library_ = nullptr;
    HWND window = EventReceiver::get().getWindow();
    if (window == nullptr ||
        !PostMessageW(window, EventReceiver::kFreeModule, 0, reinterpret_cast<LPARAM>(library))) {
      // No window is left to free it later: nothing of the module runs now.
      FreeLibrary(library);
    }
  }
  fileName_.clear();
}

bool ServiceModule::hasName(const WCHAR* fileName) const {
  return fileName != nullptr && !fileName_.isEmpty() && fileName_.compareNoCase(fileName) == 0;
}
