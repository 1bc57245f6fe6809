// A caller-identification lookup: run on the job-queue thread, completed on
// the user-interface thread.
//
// Seam: the phone book and the call table do not exist yet, so the lookup
// finds no contact and the completion has no call to update. The incoming
// call implementation replaces the bodies.
#pragma once

#include "Request.h"

class CallerLookupJob : public Request {
 public:
  CallerLookupJob() = default;

  // Job-queue thread; the job is its own from here: it ends by marking itself
  // complete.
  virtual void run();
  // User-interface thread; deletes the job.
  void complete() override;

 protected:
  int contactPosition_ = -1;
  int numberKind_ = 12;
};
