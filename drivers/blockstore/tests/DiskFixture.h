// A temporary handheld with the simulated flash attached as the driver's
// windows, the driver's key, and helpers that speak the disk interface.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DiskEntries.h"
#include "TempDevice.h"
#include "hdk/HostedFlash.h"
#include "hdk/LayerClock.h"
#include "win32/diskio.h"

namespace blockstore::testing {

inline constexpr const char16_t* kDriverKey = u"Drivers\\VlmDisk";

struct DiskSetup {
  hdk::sim::FlashKind kind = hdk::sim::FlashKind::IntelX16;
  uint16_t device = 0x0016;
  uint16_t manufacturer = 0x0001;
  DWORD platformId = 0x411;
  std::optional<DWORD> size = 0x00100000;
  DWORD windowBase = 0xAE000000;
  hdk::testing::ClockMode clock = hdk::testing::ClockMode::Scaled;
  std::chrono::nanoseconds busCycle{100};
  bool typicalTimes = false;  // the datasheets' times, else short ones
  std::optional<hdk::sim::FlashTimes> times = std::nullopt;  // these, when given
};

hdk::sim::FlashConfig quickChips(hdk::sim::FlashKind kind, uint16_t device, uint16_t manufacturer);

class DiskFixture : public ::testing::Test {
 protected:
  // Lays out the handheld and the chips; start() then runs DSK_Init and DSK_Open.
  void prepare(const DiskSetup& setup = {});
  DWORD_PTR start();
  void TearDown() override;

  // Runs `call` while stepping a hand-stepped clock whenever a thread sleeps
  // on it (the driver's pauses), so the call ends without wall time.
  void stepping(const std::function<void()>& call);

  struct Request {
    std::vector<uint8_t> bytes;
    SG_REQ* get() { return reinterpret_cast<SG_REQ*>(bytes.data()); }
  };
  static Request request(DWORD start, DWORD count, std::vector<std::pair<uint8_t*, DWORD>> buffers);
  BOOL control(DWORD code, void* in, DWORD inSize, void* out = nullptr, DWORD outSize = 0, DWORD* returned = nullptr);
  // Whole-sector transfers from and into one buffer; the last error on failure.
  DWORD readSectors(DWORD start, DWORD count, uint8_t* into);
  DWORD writeSectors(DWORD start, DWORD count, const uint8_t* from);
  DWORD_PTR record() const { return record_; }

  hdk::sim::SimulatedFlash& flash() { return hosted_->flash(); }
  // The raw array (a dump of the chips).
  const uint8_t* raw() { return flash().image().data(); }

  DiskSetup setup_;
  std::unique_ptr<hdk::testing::TempDevice> device_;
  hdk::hw::LayerClock clock_;
  std::unique_ptr<hdk::hw::HostedFlash> hosted_;
  DWORD_PTR record_ = 0;
  bool attached_ = false;
};

}  // namespace blockstore::testing
