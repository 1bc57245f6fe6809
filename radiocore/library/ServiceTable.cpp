/*
 * Maps service ids to module files and to the entries that open them. Both lookups return null for
 * an id outside their table.
 */
#include "ServiceTable.h"

namespace ServiceTable {

namespace {

// Indexed by service id. Ids 3 and 4 share a file, as do 5 to 7, so a file name alone does not
// identify a service.
constexpr const WCHAR* kModuleFiles[kServiceCount] = {
    u"Launcher.hdm",   u"Voice.hdm",      u"Sms.hdm",        u"PhoneBook.hdm",   u"PhoneBook.hdm",
    u"Carrierset.hdm", u"Carrierset.hdm", u"Carrierset.hdm", u"Statusstrip.hdm",
};

// Decorated C++ names of void functions without parameters, matching the cast in openModuleEntry;
// a changed signature changes the name.
constexpr const WCHAR* kServiceEntries[kLastModuleService + 1] = {
    u"?openLauncher@@YAXXZ",       u"?openPhone@@YAXXZ",          u"?openSms@@YAXXZ",
    u"?openPhoneBook@@YAXXZ",      u"?openSimPhoneBook@@YAXXZ",   u"?openCallBarring@@YAXXZ",
    u"?openCallForwarding@@YAXXZ", u"?openOperatorSelection@@YAXXZ", u"?openStatusstrip@@YAXXZ",
};

}  // namespace

const WCHAR* moduleFile(int serviceId) {
  if (serviceId < 0 || serviceId >= kServiceCount) return nullptr;
  return kModuleFiles[serviceId];
}

const WCHAR* serviceEntry(int serviceId) {
  if (serviceId < 0 || serviceId > kLastModuleService) return nullptr;
  return kServiceEntries[serviceId];
}

}  // namespace ServiceTable
