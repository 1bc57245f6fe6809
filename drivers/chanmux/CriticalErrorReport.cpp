#include "CriticalErrorReport.h"

namespace chanmux {

CriticalErrorReport::CriticalErrorReport(MuxEnvironment& environment)
    : available_(environment.createSignal(true, false)) {}

void CriticalErrorReport::post(CriticalErrorCode code) {
  std::lock_guard lock(mutex_);
  if (codes_.size() == kMaxPending) codes_.pop_front();
  codes_.push_back(code);
  available_->set();
}

void CriticalErrorReport::clear() {
  std::lock_guard lock(mutex_);
  codes_.clear();
  available_->reset();
}

void CriticalErrorReport::cancel() {
  std::lock_guard lock(mutex_);
  codes_.assign(1, CriticalErrorCode::None);
  available_->set();
}

std::optional<CriticalErrorCode> CriticalErrorReport::query(uint32_t timeoutMs) {
  for (;;) {
    if (!available_->wait(timeoutMs)) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Another query may have taken the last code between the wake-up and the lock.
    if (codes_.empty()) {
      available_->reset();
      continue;
    }
    const CriticalErrorCode code = codes_.front();
    codes_.pop_front();
    if (codes_.empty()) available_->reset();
    return code;
  }
}

size_t CriticalErrorReport::pending() const {
  std::lock_guard lock(mutex_);
  return codes_.size();
}

}  // namespace chanmux
