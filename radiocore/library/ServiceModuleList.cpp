/*
 * Owns the loaded modules and is the way to their entries. loadAndCall reuses a module already in
 * the list or loads a new one, and unloadAll removes and deletes those that its mode selects.
 * Deleting a record unloads its module.
 */
#include "ServiceModuleList.h"

#include <new>

#include "ResultCodes.h"
#include "ServiceTable.h"

ServiceModuleList& ServiceModuleList::get() {
  static ServiceModuleList list;
  return list;
}

ServiceModuleList::~ServiceModuleList() { unloadAll(cAll); }

ServiceModule* ServiceModuleList::find(const WCHAR* fileName) const {
  for (int i = 0; i < modules_.count(); ++i) {
    if (modules_.at(i)->hasName(fileName)) return modules_.at(i);
  }
  return nullptr;
}

GSM::Result ServiceModuleList::loadAndCall(const WCHAR* fileName, const WCHAR* entryName, FARPROC& address,
                                           bool required) {
  GSM::Result result(ResultCodes::kCannotExecuteFunction);
  address = nullptr;
  if (ServiceModule* loaded = find(fileName)) {
    result = loaded->resolve(entryName, address, required);
    return result;
  }
  auto* module = new (std::nothrow) ServiceModule();
  if (module == nullptr) return result(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  result = module->load(fileName);
  if (result.isOk()) result = module->resolve(entryName, address, required);
  // The module joins the list only after its entry was found; if the list cannot grow, the load
  // counts as failed.
  if (result.isOk() && !modules_.append(module)) result(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  if (!result.isOk()) {
    // The address points into the library that the next line unloads.
    address = nullptr;
    delete module;  // unloads it
  }
  return result;
}

void ServiceModuleList::unloadAll(int mode) {
  const WCHAR* statusStrip = ServiceTable::moduleFile(8);
  // The index moves on only past a module that stays: when the one at 0 is removed, the next one
  // takes place 0.
  for (int i = 0; i < modules_.count();) {
    ServiceModule* module = modules_.at(i);
    const bool goes = mode == cIdleOnly ? module->isIdle()
                      : mode == cAllButStatusStrip ? !module->hasName(statusStrip)
                                                   : true;
    if (!goes) {
      ++i;
      continue;
    }
    // Taken out of the list before the delete, so that code run by its exitModule can no longer
    // find the record.
    modules_.removeAt(i);
    delete module;
  }
}

// Compares pointers only, so a record that was already deleted is not read.
bool ServiceModuleList::markIdle(const void* record) {
  for (int i = 0; i < modules_.count(); ++i) {
    if (modules_.at(i) == record) {
      modules_.at(i)->markIdle();
      return true;
    }
  }
  return false;
}
