#include "CallerLookupJob.h"

#include "CallCodes.h"
#include "CallImpl.h"
#include "ContactCache.h"
#include "DialableNumber.h"
#include "JobQueueThread.h"
#include "Phone.h"
#include "PhoneBookImpl.h"
#include "PhoneImpl.h"

namespace {
// The view in the contacts' file-as order.
constexpr int kFileAsView = 0;
}  // namespace

CallerLookupJob::CallerLookupJob(uint32_t callId, const WCHAR* number) : callId_(callId) { number_.assign(number); }

void CallerLookupJob::run() {
  const WCHAR* number = number_.getText();
  if (PhoneBookImpl::isInited() && number != nullptr && number[0] != 0) {
    StringBuffer key;
    key.assign(number);
    toDialable(key, true);
    ContactCache& cache = ContactCache::get();
    const int items = cache.getItemCount();
    for (int position = 0; position < items; ++position) {
      // The match and its identifier come from one record.
      auto lock = cache.lock();
      const GSM::PhoneNumber::Id kind = cache.findNumber(position, kFileAsView, key.getText());
      if (kind != GSM::PhoneNumber::cNone && cache.getRecordId(position, kFileAsView, record_)) {
        numberKind_ = kind;
        break;
      }
    }
  }
  markComplete();
}

void CallerLookupJob::complete() {
  GSM::Call* call = GSM::Phone::getCall(GSM::Call::Id(callId_));
  if (call != nullptr && record_ != 0) {
    GSM::Container<GSM::PhoneNumber*>* numbers = call->getContact()->getNumbers();
    for (int i = 0; numbers != nullptr && i < numbers->size(); ++i) {
      GSM::PhoneNumber* candidate = numbers->get(i);
      if (candidate == nullptr || number_.compare(candidate->getNumber()) != 0) continue;
      if (ContactCache::get().hasRecord(record_)) {
        StringBuffer number;
        number.assign(number_.getText());
        call->updateContact(record_, static_cast<GSM::PhoneNumber::Id>(numberKind_), number.getText());
        PhoneImpl::instance().signalLookupFinished(GSM::Call::Id(callId_));
      }
      break;
    }
  }
  delete this;
}

GSM::Result submitLookupJob(CallerLookupJob* job) {
  // A job queued while no job-queue thread runs would never run, and would
  // be owned both by the queue and by the receiver's pending requests.
  if (!JobQueueThread::get().isRunning() || !job->attach()) {
    delete job;
    return GSM::Result(0, CallCodes::kNotEnoughMemory, GSM::Result::cStringId);
  }
  GSM::Result result = JobQueueThread::get().add(job);
  if (!result.isOk()) {
    job->detach();
    delete job;
  }
  return result;
}
