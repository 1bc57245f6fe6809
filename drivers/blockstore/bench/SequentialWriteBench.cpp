// Writing 1 MB sequentially through the driver in 4 KB clusters, on chips
// with their datasheets' typical times, in the flash bus's own time (the
// hand-stepped clock stands still; bus cycles of 100 ns move time). Reports
// erase operations per erase block touched (the cache's reason to exist:
// near 1) and the throughput as a fraction of what the chips' own erase and
// program times allow.
#include <benchmark/benchmark.h>

#include <vector>

#include "DiskFixture.h"
#include "win32/flashdisk.h"

namespace blockstore::testing {
namespace {

class Bench : public DiskFixture {
 public:
  void TestBody() override {}
  using DiskFixture::control;
  using DiskFixture::flash;
  using DiskFixture::prepare;
  using DiskFixture::start;
  using DiskFixture::stepping;
  using DiskFixture::TearDown;
  using DiskFixture::writeSectors;
};

void SequentialMegabyte(benchmark::State& state, hdk::sim::FlashKind kind, uint16_t device) {
  double erasesPerBlock = 0, fraction = 0;
  for (auto _ : state) {
    Bench b;
    b.prepare({.kind = kind, .device = device, .size = 0x00200000, .clock = hdk::testing::ClockMode::Manual,
               .typicalTimes = true});
    if (!b.start()) {
      state.SkipWithError("the driver did not start");
      return;
    }
    std::vector<uint8_t> cluster(4096);
    const auto begin = b.flash().time().now();
    const uint64_t erasesBefore = b.flash().erases();
    const auto busyBefore = b.flash().busyTime();
    for (DWORD s = 0; s < 2048; s += 8) {
      for (size_t i = 0; i < cluster.size(); ++i) cluster[i] = uint8_t(s + i);
      b.writeSectors(64 + s, 8, cluster.data());
    }
    b.control(IOCTL_DISK_PROTECT, nullptr, 0);
    const double elapsed = double((b.flash().time().now() - begin).count());
    const uint32_t block = kind == hdk::sim::FlashKind::AmdX16 ? 0x10000 : kind == hdk::sim::FlashKind::IntelPairX32 ? 0x40000 : 0x20000;
    const uint64_t first = 64 * 512 / block, last = (64 + 2048) * 512 / block;
    erasesPerBlock = double(b.flash().erases() - erasesBefore) / double(last - first + 1);
    fraction = double((b.flash().busyTime() - busyBefore).count()) / elapsed;
    b.TearDown();
  }
  state.counters["erases_per_block"] = erasesPerBlock;
  state.counters["throughput_fraction"] = fraction;
}

BENCHMARK_CAPTURE(SequentialMegabyte, intel_x16, hdk::sim::FlashKind::IntelX16, 0x0016)->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyte, intel_pair_x32, hdk::sim::FlashKind::IntelPairX32, 0x0016)->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyte, amd_x16, hdk::sim::FlashKind::AmdX16, 0x2249)->Iterations(1);

}  // namespace
}  // namespace blockstore::testing
