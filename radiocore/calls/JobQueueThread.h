// The worker that runs queued caller lookups one after the other, in the order
// they were added.
#pragma once

#include <atomic>
#include <mutex>

#include "PointerArray.h"
#include "Result.h"
#include "Thread.h"
#include "win32/types.h"

class CallerLookupJob;

class JobQueueThread : public Thread {
 public:
  static JobQueueThread& get();

  JobQueueThread();
  // Stops the body; the jobs still queued are taken off the pending list and
  // deleted without being run.
  ~JobQueueThread() override;

  // On success the queue owns the job. A null job or a list that cannot grow
  // gives 4201; a failed wake carries the platform's error. On failure the
  // job stays with the caller.
  GSM::Result add(CallerLookupJob* job);

  GSM::Result start();
  void stopAndWait();

  void run() override;
  bool stop() override;

  int queuedCount() const;

 private:
  CallerLookupJob* takeFirst();
  void makeEvents();   // listMutex_ held
  void closeEvents();  // listMutex_ held

  HANDLE stopEvent_ = nullptr;
  HANDLE wakeEvent_ = nullptr;
  std::atomic<bool> stopSet_{false};
  mutable std::mutex listMutex_;
  PointerArray<CallerLookupJob> jobs_;  // guarded by listMutex_
};
