// The SIM's security as the modules see it: the lock state of the SIM PIN
// and of fixed dialling, their change with a password, and password changes.
// The outcomes reach the SecurityEventHandler objects.
#pragma once

#include <cstdint>

#include "Result.h"
#include "win32/types.h"

namespace GSM {

class Security {
 public:
  // For locks: 0 "SC" (PIN asked at power-on), 1 "FD" (fixed dialling), 2 and
  // 3 none. For passwords: 0 "SC" (PIN), 1 "P2" (PIN2), 2 "AB" (barring).
  enum Facility : int32_t { cSimPin = 0, cFixedDialling = 1, cFacility2 = 2, cFacility3 = 3 };
  enum Status : int32_t { cNotRead = 0, cQuerying = 1, cNotAvailable = 2, cDisabled = 3, cEnabled = 4 };

  virtual Status getStatus(Facility facility) = 0;
  // Locks (cEnabled) or unlocks (cDisabled) with the password.
  virtual Result setStatus(Facility facility, Status status, const WCHAR* password) = 0;
  virtual Result query(Facility facility) = 0;
  virtual Result changePassword(Facility facility, const WCHAR* oldPassword, const WCHAR* newPassword) = 0;

 protected:
  Security() = default;
  ~Security() = default;
};

extern Security* security;

}  // namespace GSM
