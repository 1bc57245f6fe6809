/*
 * Builds a throwaway handheld around a simulated flash and drives the block driver through its DSK
 * entry points. prepare() must come first, since it creates the device, the chips and the registry
 * key that DSK_Init reads; start() then keeps the opened record that control() and the sector
 * helpers use. Calls that may pause go through stepping(), which moves a manual clock forward for
 * them. TearDown() undoes it all, so one test can run several set-ups in turn.
 */
#include "DiskFixture.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "hdk/Clock.h"
#include "hdk/Device.h"
#include "hdk/HalRecord.h"
#include "hdk/HandheldSettings.h"
#include "win32/registry.h"

namespace blockstore::testing {

using namespace std::chrono_literals;

hdk::sim::FlashConfig quickChips(hdk::sim::FlashKind kind, uint16_t device, uint16_t manufacturer) {
  hdk::sim::FlashConfig config;
  config.kind = kind;
  config.deviceCode = device;
  config.manufacturer = manufacturer;
  // Short operations: the tests are about the command flow, not the pace.
  config.times.blockErase = 2ms;
  config.times.bufferProgram = 20us;
  config.times.wordProgram = 1us;
  return config;
}

void DiskFixture::prepare(const DiskSetup& setup) {
  setup_ = setup;
  device_ = std::make_unique<hdk::testing::TempDevice>(setup.clock);
  auto windows = hdk::deviceDirectory() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(HOSTUTIL_PATH, windows / "hostutil.dll");
  hdk::settings::setText(hdk::settings::kOemInfo, u"Velmor eDRO Tessel");
  // An id of 0 leaves the setting unwritten, which makes the driver fall back on the OEM text and
  // version.
  if (setup.platformId) hdk::settings::setDword(hdk::hw::kPlatformIdSetting, setup.platformId);
  auto config = quickChips(setup.kind, setup.device, setup.manufacturer);
  config.busCycle = setup.busCycle;
  if (setup.typicalTimes) config.times = hdk::sim::typicalTimes(setup.kind);
  // Explicit times come last and so win over both the quick and the typical ones.
  if (setup.times) config.times = *setup.times;
  hosted_ = std::make_unique<hdk::hw::HostedFlash>(clock_, config, setup.windowBase);
  ASSERT_TRUE(hosted_->ok());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  auto dword = [&](const char16_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  };
  // Without a size the value is left out altogether, not written as 0.
  if (setup.size) dword(u"Size", *setup.size);
  dword(u"WindowBase", setup.windowBase);
  RegSetValueExW(key, u"Key", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDriverKey),
                 DWORD((std::char_traits<char16_t>::length(kDriverKey) + 1) * 2));
  RegCloseKey(key);
  hdk::hw::takeHalCalls();
  LibraryAttach();
  attached_ = true;
}

// Returns 0 if either the init or the open fails, so tests can check a single value.
DWORD_PTR DiskFixture::start() {
  DWORD_PTR disk = 0;
  stepping([&] { disk = DSK_Init(reinterpret_cast<DWORD_PTR>(kDriverKey)); });
  if (disk && DSK_Open(disk, 0, 0) != disk) return 0;
  record_ = disk;
  return disk;
}

// Safe to call twice: tests with loops call it after each case and gtest calls it once more at the
// end, when nothing is attached and both pointers are empty. The flash goes before the device it
// was built on.
void DiskFixture::TearDown() {
  if (attached_) {
    stepping([&] {
      if (record_) DSK_Deinit(record_);
      LibraryDetach();
    });
    attached_ = false;
    record_ = 0;
  }
  hosted_.reset();
  device_.reset();
}

// With a manual clock a sleeping call would never wake by itself, so it runs on a worker thread
// while this one moves the time.
void DiskFixture::stepping(const std::function<void()>& call) {
  if (!hdk::clock::isManual()) return call();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  while (!done) {
    // Time advances only while some thread waits on it; moving it during plain work could use up
    // the driver's time-outs early.
    if (hdk::clock::timedWaiters() > 0) {
      hdk::clock::advance(10);
    } else {
      std::this_thread::yield();
    }
  }
  worker.join();
}

DiskFixture::Request DiskFixture::request(DWORD start, DWORD count, std::vector<std::pair<uint8_t*, DWORD>> buffers) {
  Request r;
  // Room for one descriptor is kept even with no buffers, so an empty list is refused for its
  // count of 0 and not for a short header.
  r.bytes.assign(sgRequestSize(DWORD(std::max<size_t>(buffers.size(), 1))), 0);
  SG_REQ* q = r.get();
  q->sr_start = start;
  q->sr_num_sec = count;
  q->sr_num_sg = DWORD(buffers.size());
  for (size_t i = 0; i < buffers.size(); ++i) q->sr_sglist[i] = SG_BUF{buffers[i].first, buffers[i].second};
  return r;
}

BOOL DiskFixture::control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
  return DSK_IOControl(record_, code, static_cast<PBYTE>(in), inSize, static_cast<PBYTE>(out), outSize, returned);
}

DWORD DiskFixture::readSectors(DWORD start, DWORD count, uint8_t* into) {
  auto r = request(start, count, {{into, count * 512}});
  return control(DISK_IOCTL_READ, r.get(), DWORD(r.bytes.size())) ? 0 : GetLastError();
}

DWORD DiskFixture::writeSectors(DWORD start, DWORD count, const uint8_t* from) {
  auto r = request(start, count, {{const_cast<uint8_t*>(from), count * 512}});
  return control(DISK_IOCTL_WRITE, r.get(), DWORD(r.bytes.size())) ? 0 : GetLastError();
}

}  // namespace blockstore::testing
