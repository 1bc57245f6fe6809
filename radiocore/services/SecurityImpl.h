// The one security object: the lock status of each facility and the
// security handlers. Lock and password changes are commands whose
// completions come back here.
#pragma once

#include <atomic>

#include "Security.h"
#include "SecurityEventHandler.h"

class SecurityImpl : public GSM::Security {
 public:
  static SecurityImpl& get();

  Status getStatus(Facility facility) override;
  GSM::Result setStatus(Facility facility, Status status, const WCHAR* password) override;
  GSM::Result query(Facility facility) override;
  GSM::Result changePassword(Facility facility, const WCHAR* oldPassword, const WCHAR* newPassword) override;

  void statusChanged(Facility facility, Status status);
  void signalStatusChanged(Facility facility, Status status);
  void signalStatusFailure(Facility facility, const GSM::Result& result);
  void signalPasswordChanged(Facility facility);
  void signalPasswordFailure(Facility facility, const GSM::Result& result);

  // The lock code of a facility ("SC", "FD") and the password code ("SC",
  // "P2", "AB"); null where the facility has none.
  static const char* lockCode(Facility facility);
  static const char* passwordCode(Facility facility);

  // A SIM was found: its fixed-dialling lock, not available before, can be
  // read from now on (a known status is kept).
  void simFound();

  // Back to the state after loading (tests).
  void reset();

  SecurityImpl(const SecurityImpl&) = delete;
  SecurityImpl& operator=(const SecurityImpl&) = delete;

 private:
  SecurityImpl();
  static bool isFacility(Facility facility) { return facility >= cSimPin && facility <= cFacility3; }

  EventHandlerList<GSM::SecurityEventHandler> handlers_;
  // Completions set these on the user-interface thread while the driver
  // thread reads them (the SIM phone book picks its storage by the
  // fixed-dialling lock).
  std::atomic<Status> status_[4];

  friend class GSM::SecurityEventHandler;
};
