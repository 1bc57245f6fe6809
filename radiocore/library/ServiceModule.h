// One loaded plug-in module: its library, its file name on the jacket disk,
// and whether it has told the library that its last window closed (idle).
// The record is what a module receives in initModule and hands back to
// GSM::moduleIdle.
#pragma once

#include "Result.h"
#include "StringBuffer.h"
#include "win32/modules.h"

class ServiceModule {
 public:
  ServiceModule() = default;
  ServiceModule(const ServiceModule&) = delete;
  ServiceModule& operator=(const ServiceModule&) = delete;
  ~ServiceModule();

  // Loads the module file from the jacket disk's module folder and calls its
  // initModule. Only a plain file name is taken: a name with a folder, a
  // drive or a parent step, or a handheld without the jacket disk, loads
  // nothing.
  GSM::Result load(const WCHAR* fileName);
  // The entry's address; a missing required entry is the platform's error.
  // Unless `markBusy` is false, the module is no longer idle.
  GSM::Result resolve(const WCHAR* entryName, FARPROC& address, bool required, bool markBusy = true);
  // Calls exitModule and has the receiver window free the library once the
  // module's own code has returned.
  void unload();

  bool isIdle() const { return idle_; }
  void markIdle() { idle_ = true; }
  bool hasName(const WCHAR* fileName) const;
  const WCHAR* getName() const { return fileName_.getText(); }
  HMODULE getLibrary() const { return library_; }

  // Whether a text is a plain file name (no folder, drive or parent step).
  static bool isPlainFileName(const WCHAR* fileName);

 private:
  bool idle_ = true;
  HMODULE library_ = nullptr;
  StringBuffer fileName_;
};
