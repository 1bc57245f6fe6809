#include "StoredPreferences.h"

#include <string>

#include "Preferences.h"
#include "win32/files.h"

namespace shelltest {

bool writeLibraryPreferences(const std::function<bool()>& change) {
  // The program folder, where the file lies, exists on an installed handheld.
  std::u16string folder;
  for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
    folder += part;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  GSM::Preferences::unload();
  const bool saved = GSM::Preferences::loadFile().isOk() && change() && GSM::Preferences::endEdit().isOk();
  GSM::Preferences::unload();
  return saved;
}

}  // namespace shelltest
