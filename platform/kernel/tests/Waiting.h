// Test helpers that need a thread to be inside a wait before they act.
#pragma once

#include <chrono>
#include <future>
#include <thread>

#include "KernelObject.h"
#include "hdk/Clock.h"

// True once `count` threads wait on `handle` (bounded at 60 s of real time).
inline bool waitersArrive(HANDLE handle, uint32_t count) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (hdk::kernel::waitingThreads(handle) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// True once `count` threads of this process sleep or wait on the manual clock.
inline bool timedWaitersArrive(size_t count) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (hdk::clock::timedWaiters() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

template <class T>
bool finishes(std::future<T>& result) {
  return result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// A short look: the result must not be there yet (can only miss a fault, never
// fail a sound build).
template <class T>
bool stillRunning(std::future<T>& result) {
  return result.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;
}
