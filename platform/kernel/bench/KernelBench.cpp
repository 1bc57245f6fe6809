// Costs of the kernel calls the product makes in its busiest paths: one
// event hand-over between threads, an uncontended set-and-wait, a named
// create/close, and one formatted date.
#include <benchmark/benchmark.h>

#include <thread>

#include "TempDevice.h"
#include "win32/kernel.h"
#include "win32/strings.h"

namespace {

void EventPingPong(benchmark::State& state) {
  hdk::testing::TempDevice device;
  HANDLE ping = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread partner([&] {
    HANDLE both[2] = {stop, ping};
    while (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) SetEvent(pong);
  });
  for (auto _ : state) {
    SetEvent(ping);
    WaitForSingleObject(pong, INFINITE);
  }
  SetEvent(stop);
  partner.join();
  for (HANDLE h : {ping, pong, stop}) CloseHandle(h);
}
BENCHMARK(EventPingPong);

void SetAndWaitUncontended(benchmark::State& state) {
  hdk::testing::TempDevice device;
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  for (auto _ : state) {
    SetEvent(event);
    benchmark::DoNotOptimize(WaitForSingleObject(event, 0));
  }
  CloseHandle(event);
}
BENCHMARK(SetAndWaitUncontended);

void CreateAndCloseNamedEvent(benchmark::State& state) {
  hdk::testing::TempDevice device;
  for (auto _ : state) CloseHandle(CreateEventW(nullptr, FALSE, FALSE, u"Halcyon Deck IPC Start"));
}
BENCHMARK(CreateAndCloseNamedEvent);

void FormatDate(benchmark::State& state) {
  WCHAR buffer[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(wsprintfW(buffer, u"%d-%02d-%02d, %02d:%02d", 2026, 1, 5, 9, 7));
  }
}
BENCHMARK(FormatDate);

}  // namespace
