// Writing 1 MB sequentially through the driver in 4 KB clusters (straight,
// and as one file through the platform's FAT file system), on chips
// with their datasheets' typical times, in the flash bus's own time (the
// hand-stepped clock stands still; bus cycles of 100 ns move time). Reports
// erase operations per erase block touched (the cache's reason to exist:
// near 1) and the throughput as a fraction of what the chips' own erase and
// program times allow.
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "DiskFixture.h"
#include "hdk/FatFileSystem.h"
#include "win32/errors.h"
#include "win32/files.h"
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
  using DiskFixture::readSectors;
  using DiskFixture::writeSectors;
};

// The driver's disk under the FAT file system, counting the erase blocks the
// file system's writes touch.
class DriverDisk final : public hdk::fat::BlockDevice {
 public:
  DriverDisk(Bench& bench, uint32_t sectors, uint32_t blockBytes)
      : bench_(bench), sectors_(sectors), blockBytes_(blockBytes) {}
  uint32_t sectorCount() override { return sectors_; }
  DWORD read(uint32_t start, uint32_t count, uint8_t* into) override { return bench_.readSectors(start, count, into); }
  DWORD write(uint32_t start, uint32_t count, const uint8_t* from) override {
    for (uint32_t s = start; s < start + count; ++s) touched.insert(uint64_t(s) * 512 / blockBytes_);
    return bench_.writeSectors(start, count, from);
  }
  std::set<uint64_t> touched;

 private:
  Bench& bench_;
  uint32_t sectors_, blockBytes_;
};

uint32_t blockBytesOf(hdk::sim::FlashKind kind) {
  return kind == hdk::sim::FlashKind::AmdX16 ? 0x10000 : kind == hdk::sim::FlashKind::IntelPairX32 ? 0x40000 : 0x20000;
}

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
      if (b.writeSectors(64 + s, 8, cluster.data()) != ERROR_SUCCESS) {
        state.SkipWithError("a write through the driver failed");
        return;
      }
    }
    b.control(IOCTL_DISK_PROTECT, nullptr, 0);
    const double elapsed = double((b.flash().time().now() - begin).count());
    const uint32_t block = blockBytesOf(kind);
    const uint64_t first = 64 * 512 / block, last = (64 + 2048) * 512 / block;
    erasesPerBlock = double(b.flash().erases() - erasesBefore) / double(last - first + 1);
    fraction = double((b.flash().busyTime() - busyBefore).count()) / elapsed;
    b.TearDown();
  }
  state.counters["erases_per_block"] = erasesPerBlock;
  state.counters["throughput_fraction"] = fraction;
}

// The same megabyte as one file written in 4 KB pieces through the platform's
// FAT file system on a disk it formatted: the allocation table and the folder
// live in the pinned first block, so the count stays near one erase per block.
void SequentialMegabyteThroughFat(benchmark::State& state, hdk::sim::FlashKind kind, uint16_t device) {
  double erasesPerBlock = 0, fraction = 0;
  for (auto _ : state) {
    Bench b;
    b.prepare({.kind = kind, .device = device, .size = 0x00200000, .clock = hdk::testing::ClockMode::Manual,
               .typicalTimes = true});
    if (!b.start()) {
      state.SkipWithError("the driver did not start");
      return;
    }
    auto disk = std::make_shared<DriverDisk>(b, 0x00200000 / 512, blockBytesOf(kind));
    DWORD error = 0;
    std::shared_ptr<hdk::fat::FatFileSystem> volume;
    if (hdk::fat::format(*disk) != ERROR_SUCCESS || !(volume = hdk::fat::FatFileSystem::mount(disk, error))) {
      state.SkipWithError("the volume could not be made");
      return;
    }
    b.control(IOCTL_DISK_PROTECT, nullptr, 0);  // the format's blocks reach the chips first
    DWORD guard = DISK_UNPROTECT_GUARD;
    b.control(IOCTL_DISK_UNPROTECT, &guard, sizeof guard);
    disk->touched.clear();
    const auto begin = b.flash().time().now();
    const uint64_t erasesBefore = b.flash().erases();
    const auto busyBefore = b.flash().busyTime();
    uint64_t id = 0;
    bool existed = false;
    if (volume->open(u"megabyte.bin", GENERIC_WRITE, 0, CREATE_NEW, 0, id, existed) != ERROR_SUCCESS) {
      state.SkipWithError("the file could not be made");
      return;
    }
    std::vector<uint8_t> piece(4096);
    for (uint32_t at = 0; at < 0x00100000; at += 4096) {
      for (size_t i = 0; i < piece.size(); ++i) piece[i] = uint8_t(at + i);
      DWORD done = 0;
      // A failed write would make the figures describe less than a megabyte.
      if (volume->write(id, at, piece.data(), DWORD(piece.size()), done) != ERROR_SUCCESS || done != piece.size()) {
        state.SkipWithError("a write through the volume failed");
        return;
      }
    }
    volume->close(id);
    b.control(IOCTL_DISK_PROTECT, nullptr, 0);
    const double elapsed = double((b.flash().time().now() - begin).count());
    erasesPerBlock = double(b.flash().erases() - erasesBefore) / double(disk->touched.size());
    fraction = double((b.flash().busyTime() - busyBefore).count()) / elapsed;
    volume.reset();
    b.TearDown();
  }
  state.counters["erases_per_block"] = erasesPerBlock;
  state.counters["throughput_fraction"] = fraction;
}

BENCHMARK_CAPTURE(SequentialMegabyteThroughFat, intel_x16, hdk::sim::FlashKind::IntelX16, 0x0016)->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyteThroughFat, intel_pair_x32, hdk::sim::FlashKind::IntelPairX32, 0x0016)
    ->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyteThroughFat, amd_x16, hdk::sim::FlashKind::AmdX16, 0x2249)->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyte, intel_x16, hdk::sim::FlashKind::IntelX16, 0x0016)->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyte, intel_pair_x32, hdk::sim::FlashKind::IntelPairX32, 0x0016)->Iterations(1);
BENCHMARK_CAPTURE(SequentialMegabyte, amd_x16, hdk::sim::FlashKind::AmdX16, 0x2249)->Iterations(1);

}  // namespace
}  // namespace blockstore::testing
