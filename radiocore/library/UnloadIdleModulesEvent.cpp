/*
 * Unloads every idle module when dispatched, then deletes itself.
 */
#include "UnloadIdleModulesEvent.h"

#include "ServiceModuleList.h"

void UnloadIdleModulesEvent::dispatch() {
  ServiceModuleList::get().unloadAll(ServiceModuleList::cIdleOnly);
  delete this;
}
