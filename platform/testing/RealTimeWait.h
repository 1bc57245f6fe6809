// Waits for a condition another process or thread brings about, in real
// time whatever the handheld's clock scale: up to 30 seconds, polled every
// 10 ms. True once the condition holds.
#pragma once

#include <chrono>
#include <thread>

namespace hdk::testing {

template <typename Condition>
bool waitInRealTime(Condition condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

}  // namespace hdk::testing
