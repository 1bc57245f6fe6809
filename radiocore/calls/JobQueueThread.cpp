#include "JobQueueThread.h"

#include "CallerLookupJob.h"
#include "EventReceiver.h"
#include "ResultCodes.h"
#include "win32/errors.h"
#include "win32/kernel.h"

JobQueueThread& JobQueueThread::get() {
  // The receiver outlives the job queue: it is made first.
  EventReceiver::get();
  static JobQueueThread thread;
  return thread;
}

JobQueueThread::JobQueueThread() = default;

JobQueueThread::~JobQueueThread() {
  stopAndWait();
  // A queued job is also on the receiver's pending list; it leaves that list
  // before it is deleted, so that nobody deletes it twice.
  while (CallerLookupJob* job = takeFirst()) {
    job->detach();
    delete job;
  }
  std::lock_guard<std::mutex> lock(listMutex_);
  closeEvents();
}

// The events are made when the queue is first used and closed once it has
// stopped with nothing queued: they are kernel objects of the handheld that
// used the queue, and the queue lives as long as the process.
void JobQueueThread::makeEvents() {
  if (stopEvent_ == nullptr) stopEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (wakeEvent_ == nullptr) wakeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

void JobQueueThread::closeEvents() {
  if (stopEvent_ != nullptr) CloseHandle(stopEvent_);
  if (wakeEvent_ != nullptr) CloseHandle(wakeEvent_);
  stopEvent_ = wakeEvent_ = nullptr;
}

GSM::Result JobQueueThread::start() {
  {
    std::lock_guard<std::mutex> lock(listMutex_);
    makeEvents();
  }
  return Thread::start();
}

void JobQueueThread::stopAndWait() {
  Thread::stopAndWait();
  std::lock_guard<std::mutex> lock(listMutex_);
  if (!isRunning() && jobs_.count() == 0) closeEvents();
}

GSM::Result JobQueueThread::add(CallerLookupJob* job) {
  GSM::Result result;
  std::lock_guard<std::mutex> lock(listMutex_);
  if (job == nullptr || !jobs_.append(job)) return result(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  makeEvents();
  if (wakeEvent_ == nullptr || !SetEvent(wakeEvent_)) {
    const DWORD error = wakeEvent_ == nullptr ? static_cast<DWORD>(ERROR_INVALID_HANDLE) : GetLastError();
    jobs_.remove(job);
    return result(error, GSM::Result::cSystemError);
  }
  return result;
}

bool JobQueueThread::stop() {
  if (!isRunning()) return false;
  stopSet_ = true;
  if (stopEvent_ != nullptr) SetEvent(stopEvent_);
  return true;
}

CallerLookupJob* JobQueueThread::takeFirst() {
  std::lock_guard<std::mutex> lock(listMutex_);
  return jobs_.takeFirst();
}

int JobQueueThread::queuedCount() const {
  std::lock_guard<std::mutex> lock(listMutex_);
  return jobs_.count();
}

void JobQueueThread::run() {
  if (stopEvent_ != nullptr && wakeEvent_ != nullptr) {
    const HANDLE events[] = {stopEvent_, wakeEvent_};
    for (;;) {
      const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      // A failed wait ends the body rather than spinning on it.
      if (woken != WAIT_OBJECT_0 + 1 || stopSet_) break;
      while (!stopSet_) {
        CallerLookupJob* job = takeFirst();
        if (job == nullptr) break;
        job->run();
      }
    }
  }
  // Ready for the next start.
  stopSet_ = false;
}
