// The settings of the library and of its modules, kept in the preferences
// file: the main preferences and one opaque block per service. Everything
// runs on the user-interface thread.
//
// Objects of this class are the handlers of the main preferences: each one
// registers while it lives and hears of every saved change of them.
#pragma once

#include <cstdint>

#include "EventHandlerList.h"
#include "MainPreferences.h"
#include "Result.h"
#include "ServiceId.h"
#include "win32/types.h"

namespace GSM {

class Preferences : public RegisteredHandler<Preferences> {
 public:
  // The file's header text and the version this library writes.
  static constexpr const WCHAR* kFileHeader = u"HalcyonDeckPreferences";
  static constexpr uint32_t kFileVersion = 2;
  // Function code of the Results of setPreferences and of a failed save.
  static constexpr short kCannotSavePreferences = 4130;

  Preferences() = default;
  Preferences(const Preferences& other) = default;
  Preferences& operator=(const Preferences&) = default;
  virtual ~Preferences() = default;

  virtual void eventMainPreferencesChanged() {}

  static MainPreferences* getMainPreferences();
  // 0 when the service has no block (or is not a service).
  static DWORD getSizeOfPreferences(ServiceId id);
  // Copies the whole block into the buffer, which holds getSizeOfPreferences
  // bytes.
  static Result getPreferences(ServiceId id, void* buffer);
  // Replaces the block by a copy; without memory the old block stays.
  static Result setPreferences(ServiceId id, const void* data, DWORD size);
  // Saves the file when anything changed since the last save, then tells the
  // handlers when the main preferences did. A save that cannot complete keeps
  // the previous file and is reported; the changes are saved again next time.
  static Result endEdit();

  // Inside the library: read once while the library starts. A damaged or cut
  // file is reported (cause 4265) with what could be read kept.
  static Result loadFile();
  // Written to a new file that then replaces the old one.
  static Result saveFile();
  // Frees the blocks and the main preferences, as when the library unloads.
  static void unload();

  static EventHandlerList<Preferences>& handlerList();
};

}  // namespace GSM
