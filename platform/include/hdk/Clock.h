// The layer's one clock. Every tick count, Sleep, wait time-out, timer, file
// time and local time reads it, so a test can run the product's long waits
// faster (scaled mode) or step time by hand (manual mode).
//
// Scaled mode (the default): real monotonic time multiplied by the factor in
// the environment variable HDK_CLOCK_SCALE (default 1). All processes of a
// handheld started with the same scale agree on the tick count and the time of
// day. Manual mode: the clock of this process stands still until advance().
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace hdk::clock {

// Milliseconds since an arbitrary, process-independent origin. Never wraps;
// GetTickCount is its low 32 bits.
uint64_t now();

// The current UTC time as a FILETIME value (100 ns units since 1601-01-01).
uint64_t systemTime();
// Moves the time of day (not the tick count) so that systemTime() reads `utc`
// now; kept per process.
void setSystemTime(uint64_t utc);
// Local time = UTC + this bias (minutes east of UTC); 0 unless set.
int32_t localBiasMinutes();
void setLocalBiasMinutes(int32_t minutes);

// The scale of the scaled mode (read from HDK_CLOCK_SCALE at first use).
double scale();

// Switches this process to the hand-stepped clock, starting at `startMs` with
// the time of day `startUtc` (FILETIME units; 0 picks 2026-01-01 00:00 UTC).
void useManualClock(uint64_t startMs = 0, uint64_t startUtc = 0);
// Back to scaled real time (re-reads HDK_CLOCK_SCALE).
void useScaledClock();
bool isManual();
// Moves the manual clock forward and wakes every timed wait whose deadline is
// now reached. No effect in scaled mode.
void advance(uint64_t ms);

// Host time at which the clock reaches `deadlineMs` (scaled mode); in manual
// mode the deadline never comes by itself: time_point::max().
std::chrono::steady_clock::time_point hostDeadline(uint64_t deadlineMs);

// Called (on the advancing thread, after the clock moved) whenever the manual
// clock advances, so that code waiting on its own primitives can recheck its
// deadlines. Listeners must not call advance().
using ListenerId = uint64_t;
ListenerId addAdvanceListener(std::function<void()> listener);
void removeAdvanceListener(ListenerId id);

// Waits on `condition` (with `lock` held) until `done()` or the clock reaches
// `deadlineMs` (UINT64_MAX: no deadline). Returns done(). The usual building
// block for timers and time-outs outside the kernel objects.
bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, uint64_t deadlineMs,
               const std::function<bool()>& done);

// Threads of this process inside waitUntil or sleepUntil with a deadline in
// manual mode: a test waits for its timer thread to be in place before it
// advances the clock. Kernel object waits are not counted.
size_t timedWaiters();

// Sleeps until the clock reaches `deadlineMs`.
void sleepUntil(uint64_t deadlineMs);

constexpr uint64_t kNoDeadline = UINT64_MAX;
// now() + milliseconds, or kNoDeadline for INFINITE (0xFFFFFFFF).
uint64_t deadlineAfter(uint32_t milliseconds);

}  // namespace hdk::clock
