// Caller identification: looks the caller's number up in the Outlook contacts
// on the job-queue thread; the completion, on the user-interface thread, gives
// the call the contact's name when the call and the contact are still there.
// The contact is kept by its record identifier: positions shift when a
// contact is added or removed between the two threads' turns.
#pragma once

#include <cstdint>

#include "Request.h"
#include "Result.h"
#include "StringBuffer.h"
#include "win32/database.h"

class CallerLookupJob : public Request {
 public:
  CallerLookupJob() = default;
  CallerLookupJob(uint32_t callId, const WCHAR* number);

  // Job-queue thread; the job is its own from here: it ends by marking itself
  // complete.
  virtual void run();
  // User-interface thread; deletes the job.
  void complete() override;

 protected:
  CEOID record_ = 0;
  int numberKind_ = 12;

 private:
  uint32_t callId_ = 0;
  StringBuffer number_;
};

// Registers the job and queues it on the job-queue thread; on failure the job
// is deleted.
GSM::Result submitLookupJob(CallerLookupJob* job);
