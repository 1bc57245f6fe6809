#include "hdk/Clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace hdk::clock {
namespace {

// FILETIME of 2026-01-01 00:00 UTC: the manual clock's default time of day.
constexpr uint64_t kManualDefaultUtc = 134116992000000000ull;
// FILETIME of the Unix epoch.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

uint64_t hostMonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t hostRealtimeAsFileTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return kUnixEpochAsFileTime + static_cast<uint64_t>(ts.tv_sec) * 10000000ull +
         static_cast<uint64_t>(ts.tv_nsec) / 100;
}

double scaleFromEnvironment() {
  const char* text = std::getenv("HDK_CLOCK_SCALE");
  if (!text || !*text) return 1.0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || !std::isfinite(value) || value <= 0) return 1.0;
  return value;
}

struct Listener {
  std::mutex guard;
  bool active = true;
  std::function<void()> call;
};

struct State {
  std::atomic<bool> manual{false};
  std::atomic<double> scale{scaleFromEnvironment()};
  // Scaled mode: the time of day at host boot, so every process computes the
  // same scaled time of day from the shared monotonic clock.
  std::atomic<uint64_t> bootUtc{hostRealtimeAsFileTime() - hostMonotonicNs() / 100};
  std::atomic<uint64_t> manualNow{0};
  std::atomic<uint64_t> manualStart{0};
  std::atomic<uint64_t> manualStartUtc{kManualDefaultUtc};
  std::atomic<int64_t> utcAdjustment{0};
  std::atomic<int32_t> biasMinutes{0};
  std::atomic<size_t> timedWaiters{0};

  std::mutex listenersGuard;
  std::map<ListenerId, std::shared_ptr<Listener>> listeners;
  ListenerId nextListener = 1;
};

State& state() {
  static State* s = new State;  // never destroyed: waits may run during exit
  return *s;
}

uint64_t scaledMonotonicNs() { return static_cast<uint64_t>(static_cast<double>(hostMonotonicNs()) * state().scale); }

uint64_t unadjustedSystemTime() {
  State& s = state();
  if (s.manual) return s.manualStartUtc + (s.manualNow - s.manualStart) * 10000ull;
  return s.bootUtc + scaledMonotonicNs() / 100;
}

void notifyListeners() {
  std::vector<std::shared_ptr<Listener>> copy;
  {
    std::lock_guard lock(state().listenersGuard);
    for (auto& entry : state().listeners) copy.push_back(entry.second);
  }
  for (auto& listener : copy) {
    std::lock_guard lock(listener->guard);
    if (listener->active) listener->call();
  }
}

}  // namespace

uint64_t now() {
  State& s = state();
  if (s.manual) return s.manualNow;
  return scaledMonotonicNs() / 1000000ull;
}

uint64_t systemTime() { return unadjustedSystemTime() + static_cast<uint64_t>(state().utcAdjustment.load()); }

void setSystemTime(uint64_t utc) {
  state().utcAdjustment = static_cast<int64_t>(utc - unadjustedSystemTime());
}

int32_t localBiasMinutes() { return state().biasMinutes; }
void setLocalBiasMinutes(int32_t minutes) { state().biasMinutes = minutes; }

double scale() { return state().scale; }

void useManualClock(uint64_t startMs, uint64_t startUtc) {
  State& s = state();
  s.manualNow = startMs;
  s.manualStart = startMs;
  s.manualStartUtc = startUtc ? startUtc : kManualDefaultUtc;
  s.utcAdjustment = 0;
  s.manual = true;
  notifyListeners();
}

void useScaledClock() {
  State& s = state();
  s.scale = scaleFromEnvironment();
  s.utcAdjustment = 0;
  s.manual = false;
  notifyListeners();
}

bool isManual() { return state().manual; }

size_t timedWaiters() { return state().timedWaiters; }

void advance(uint64_t ms) {
  if (!state().manual) return;
  state().manualNow += ms;
  notifyListeners();
}

std::chrono::steady_clock::time_point hostDeadline(uint64_t deadlineMs) {
  using std::chrono::steady_clock;
  if (deadlineMs == kNoDeadline || state().manual) return steady_clock::time_point::max();
  // steady_clock is the host's monotonic clock, the base of the scaled time.
  long double hostNs = std::ceil(static_cast<long double>(deadlineMs) * 1000000.0L / state().scale);
  if (hostNs >= 9.0e18L) return steady_clock::time_point::max();
  return steady_clock::time_point(std::chrono::nanoseconds(static_cast<int64_t>(hostNs)));
}

ListenerId addAdvanceListener(std::function<void()> call) {
  auto listener = std::make_shared<Listener>();
  listener->call = std::move(call);
  std::lock_guard lock(state().listenersGuard);
  ListenerId id = state().nextListener++;
  state().listeners.emplace(id, std::move(listener));
  return id;
}

void removeAdvanceListener(ListenerId id) {
  std::shared_ptr<Listener> listener;
  {
    std::lock_guard lock(state().listenersGuard);
    auto found = state().listeners.find(id);
    if (found == state().listeners.end()) return;
    listener = found->second;
    state().listeners.erase(found);
  }
  // Waits for a call in progress, so the listener's captures may die after this.
  std::lock_guard lock(listener->guard);
  listener->active = false;
}

uint64_t deadlineAfter(uint32_t milliseconds) {
  if (milliseconds == 0xFFFFFFFFu) return kNoDeadline;
  return now() + milliseconds;
}

bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, uint64_t deadlineMs,
               const std::function<bool()>& done) {
  // In manual mode a listener wakes the wait when the clock moves; the short
  // host time-out covers an advance that lands between the check and the wait.
  ListenerId listener = 0;
  if (isManual() && deadlineMs != kNoDeadline) {
    listener = addAdvanceListener([&condition] { condition.notify_all(); });
    ++state().timedWaiters;
  }
  bool result = false;
  for (;;) {
    if (done()) {
      result = true;
      break;
    }
    if (deadlineMs != kNoDeadline && now() >= deadlineMs) break;
    if (isManual()) {
      condition.wait_for(lock, std::chrono::milliseconds(deadlineMs == kNoDeadline ? 1000 : 10));
    } else {
      // Bounded slices keep a later switch to the manual clock noticed.
      auto slice = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      condition.wait_until(lock, std::min(hostDeadline(deadlineMs), slice));
    }
  }
  if (listener) {
    --state().timedWaiters;
    lock.unlock();
    removeAdvanceListener(listener);
    lock.lock();
  }
  return result;
}

void sleepUntil(uint64_t deadlineMs) {
  if (!isManual()) {
    while (!isManual() && now() < deadlineMs) {
      auto slice = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      std::this_thread::sleep_until(std::min(hostDeadline(deadlineMs), slice));
    }
    if (!isManual()) return;
  }
  std::mutex guard;
  std::condition_variable condition;
  std::unique_lock lock(guard);
  waitUntil(condition, lock, deadlineMs, [] { return false; });
}

}  // namespace hdk::clock
