// The loaded plug-in modules, in load order. User-interface thread only.
#pragma once

#include "PointerArray.h"
#include "Result.h"
#include "ServiceModule.h"
#include "win32/modules.h"

class ServiceModuleList {
 public:
  enum UnloadMode { cIdleOnly = 0, cAllButStatusStrip = 1, cAll = 2 };

  static ServiceModuleList& get();

  ServiceModuleList() = default;
  ServiceModuleList(const ServiceModuleList&) = delete;
  ServiceModuleList& operator=(const ServiceModuleList&) = delete;
  ~ServiceModuleList();

  ServiceModule* find(const WCHAR* fileName) const;
  // Finds or loads the module and resolves the entry (function code 4101);
  // a module loaded for this call goes again when the call fails.
  GSM::Result loadAndCall(const WCHAR* fileName, const WCHAR* entryName, FARPROC& address, bool required);
  void unloadAll(int mode);
  // Marks the record idle; false when it is not in the list.
  bool markIdle(const void* record);

  int count() const { return modules_.count(); }
  ServiceModule* at(int index) const { return modules_.at(index); }

 private:
  PointerArray<ServiceModule> modules_;
};
