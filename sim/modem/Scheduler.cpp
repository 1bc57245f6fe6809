#include "modem/Scheduler.h"

namespace hdk::sim {

Scheduler::Id Scheduler::after(Milliseconds delay, std::function<void()> action) {
  const Id id = nextId_++;
  pending_.emplace(std::make_pair(clock_.now() + delay, id), std::move(action));
  return id;
}

void Scheduler::cancel(Id id) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->first.second == id) {
      pending_.erase(it);
      return;
    }
  }
}

void Scheduler::cancelAll() { pending_.clear(); }

void Scheduler::runDue() {
  while (!pending_.empty() && pending_.begin()->first.first <= clock_.now()) {
    auto action = std::move(pending_.begin()->second);
    pending_.erase(pending_.begin());
    action();
  }
}

std::optional<Milliseconds> Scheduler::nextDue() const {
  if (pending_.empty()) return std::nullopt;
  return pending_.begin()->first.first;
}

}  // namespace hdk::sim
