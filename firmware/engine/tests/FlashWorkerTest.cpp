// Whole flashing runs on the jacket's port, under the platform's serial
// driver and under Chanmux.dll, as the flasher's dialog sees them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FlashBench.h"
#include "FlashChip.h"
#include "FlashCodes.h"
#include "FlashWorker.h"
#include "ProductSettings.h"
#include "RegistryKey.h"
#include "WorkerWindow.h"
#include "modem/FirmwareImage.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/serial.h"
#include "win32/user.h"

namespace firmware::testing {
namespace {

using namespace std::chrono_literals;

constexpr char16_t kPreloader[] = u"\\Temp\\preloader.bin";
constexpr char16_t kFirmware[] = u"\\Temp\\firmware.adi";
const hdk::sim::FirmwareIdentity kNewFirmware{"HDX 3.36", "3.36.01"};

Report step(DWORD s, LPARAM block = 0) { return {WM_FLASH_STEP, s, block}; }
Report info(DWORD kind, LPARAM value) { return {WM_FLASH_INFO, kind, value}; }
Report error(DWORD code) { return {WM_FLASH_ERROR, 0, LPARAM(code)}; }

class FlashWorkerTest : public ::testing::Test {
 protected:
  void stage(size_t firmwareSize, uint8_t chipType = 5) {
    writeDeviceFile(kPreloader, hdk::sim::makePreloaderImage(chipType, 64));
    writeDeviceFile(kFirmware, firmwareSize ? hdk::sim::makeFirmwareImage(kNewFirmware, firmwareSize)
                                            : std::vector<uint8_t>{});
  }
  DWORD run(WorkerWindow& window) {
    HANDLE thread = nullptr;
    DWORD id = 0;
    EXPECT_TRUE(StartFlashWorker(window.handle(), kPreloader, kFirmware, window.cancel(), &thread, &id));
    return window.run(thread);
  }
  static bool keyExists(const char16_t* path) { return RegistryKey(HKEY_LOCAL_MACHINE, path).isOpen(); }
  // The modem once its boot ROM's time after the last reset is over.
  template <typename Action>
  static auto afterBoot(FlashBench& bench, Action action) {
    for (int i = 0; i < 500; ++i) {
      if (bench.withModem([](hdk::sim::Modem& m) { return !m.bootLoader().firmwareMayStart(); })) break;
      std::this_thread::sleep_for(10ms);
    }
    return bench.withModem(action);
  }
};

// Firmware of exactly two blocks: a third, empty block of padding ends it.
const std::vector<Report> kCompleteRun = {
    step(1), step(2), step(3), step(4), info(INFO_CHIP_TYPE, 5), step(5), info(INFO_BLOCK_COUNT, 3),
    step(6), step(6, 1), step(6, 2), step(6, 3), step(7), step(8)};

TEST_F(FlashWorkerTest, AFullRunOnThePlatformsSerialDriver) {
  FlashBench bench(Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  SetProductDword(u"Upgrading Firmware", 1);
  stage(8192);
  WorkerWindow window;
  EXPECT_EQ(run(window), 0u);
  EXPECT_EQ(window.reports, kCompleteRun);
  EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().lastPreloader(); }),
            hdk::sim::makePreloaderImage(5, 64));  // every byte at the boot ROM's rate

  // No multiplexer codes were needed; the keys that would bring the
  // multiplexer back are gone until the installer writes them again.
  EXPECT_FALSE(keyExists(u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70"));
  EXPECT_FALSE(keyExists(u"Drivers\\BuiltIn\\RQM"));
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);

  auto flash = bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().flash(); });
  ASSERT_EQ(flash.size(), 3u * 4096);
  EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + 8192), hdk::sim::makeFirmwareImage(kNewFirmware, 8192));
  EXPECT_EQ(std::vector<uint8_t>(flash.begin() + 8192, flash.end()), std::vector<uint8_t>(4096, 0xFF));

  // The reset after the run started the new firmware, which reports its revision.
  auto revision = afterBoot(bench, [](hdk::sim::Modem& m) { return m.core().settings.firmwareRevision; });
  EXPECT_EQ(revision, "HDX 3.36");
  EXPECT_TRUE(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().firmwareRuns(); }));
}

TEST_F(FlashWorkerTest, AFullRunTakesThePortFromTheMultiplexerAndGivesItBack) {
  FlashBench bench(Route::Multiplexer);
  ASSERT_TRUE(bench.ready());
  stage(5000);
  WorkerWindow window;
  EXPECT_EQ(run(window), 0u);
  std::vector<Report> expected = {step(1), info(INFO_PIN_DRIVER, 1), step(2), step(3), step(4),
                                  info(INFO_CHIP_TYPE, 5), step(5), info(INFO_BLOCK_COUNT, 2), step(6),
                                  step(6, 1), step(6, 2), step(7), step(8)};
  EXPECT_EQ(window.reports, expected);
  EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().lastPreloader(); }),
            hdk::sim::makePreloaderImage(5, 64));
  // The multiplexer's own keys stay; the card's key keeps the platform's driver off.
  EXPECT_TRUE(keyExists(u"Drivers\\BuiltIn\\RQM"));
  RegistryKey card(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  WCHAR dll[32] = {};
  DWORD size = sizeof dll;
  card.getValue(u"Dll", dll, size);
  EXPECT_EQ(std::u16string(dll), u"alaki.dll");

  // The port went back to the multiplexer, running on the new firmware; the
  // main program's next start finds it so.
  EXPECT_TRUE(bench.withModem([](hdk::sim::Modem& m) { return m.multiplexed(); }));
  EXPECT_EQ(bench.withModem([](hdk::sim::Modem& m) { return m.core().settings.firmwareRevision; }), "HDX 3.36");
  EXPECT_TRUE(bench.startMultiplexer());
}

TEST_F(FlashWorkerTest, ACancelAtEachStepEndsTheRunThere) {
  FlashBench bench(Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  stage(5000);
  for (DWORD at : {1u, 2u, 3u, 4u, 5u, 6u}) {
    WorkerWindow window;
    window.cancelAtStep(at);
    EXPECT_EQ(run(window), DWORD(-1)) << at;
    ASSERT_FALSE(window.reports.empty());
    EXPECT_EQ(window.reports.back(), error(FLASH_E_CANCELLED)) << at;
    DWORD lastStep = 0;
    for (const auto& r : window.reports)
      if (r.message == WM_FLASH_STEP) lastStep = DWORD(r.w);
    EXPECT_EQ(lastStep, at);
  }
}

TEST_F(FlashWorkerTest, AFirmwareTheChipCannotTakeIsRefusedBeforeAnythingIsErased) {
  FlashBench bench(Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  struct Case {
    uint8_t chip;
    size_t size;
    DWORD error;
  } cases[] = {
      {0, 512 * 1024, ERROR_FILE_TOO_LARGE},  // 512 KB chip: the closing empty block would not fit
      {6, 5000, ERROR_NOT_SUPPORTED},         // a modem without flash
      {5, 0, ERROR_INVALID_DATA},             // an empty firmware would leave an empty flash
  };
  for (const auto& c : cases) {
    stage(c.size, c.chip);
    WorkerWindow window;
    EXPECT_EQ(run(window), DWORD(-1)) << int(c.chip);
    ASSERT_FALSE(window.reports.empty());
    EXPECT_EQ(window.reports.back(), error(c.error)) << int(c.chip);
    for (const auto& r : window.reports) EXPECT_FALSE(r.message == WM_FLASH_STEP && r.w >= STEP_ERASING);
    EXPECT_TRUE(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().firmwareIntact(); }));
    EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);  // the installer is not held off
  }
}

TEST_F(FlashWorkerTest, AWriteThatFailsAfterTheEraseKeepsTheInstallerAway) {
  FlashBench bench(Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  stage(5000);
  bench.withModem([](hdk::sim::Modem& m) { m.bootLoader().faults().blockReplies[2] = {0x0F}; });
  WorkerWindow window;
  EXPECT_EQ(run(window), DWORD(-1));
  EXPECT_EQ(window.reports.back(), error(FLASH_E_WRITE));
  EXPECT_FALSE(bench.withModem([](hdk::sim::Modem& m) { return m.bootLoader().firmwareIntact(); }));
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 1u);

  // The retry completes and gives the jacket back to the installer.
  WorkerWindow retry;
  EXPECT_EQ(run(retry), 0u);
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 0u);
  EXPECT_EQ(bench.revisionAfterBoot(), "HDX 3.36");
}

TEST_F(FlashWorkerTest, WithoutTheJacketTheRunEndsAndTheUpdateMarkerIsSet) {
  FlashBench bench(Route::NoJacket);
  stage(100);
  WorkerWindow window;
  EXPECT_EQ(run(window), DWORD(-1));
  EXPECT_EQ(window.reports, std::vector<Report>{error(FLASH_E_NO_JACKET)});
  EXPECT_EQ(GetProductDword(u"Upgrading Firmware"), 1u);
}

UINT shownText = 0;
DWORD shownError = 0;

TEST_F(FlashWorkerTest, AMissingImageIsShownAndCancelsTheDialog) {
  FlashBench bench(Route::NoJacket);
  SetFlashErrorBox([](UINT text, DWORD error) {
    shownText = text;
    shownError = error;
  });
  writeDeviceFile(kPreloader, hdk::sim::makePreloaderImage(5, 64));
  WorkerWindow window;
  EXPECT_EQ(run(window), DWORD(-1));
  SetFlashErrorBox(nullptr);
  EXPECT_EQ(shownText, 1704u);
  EXPECT_EQ(shownError, DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(window.reports, (std::vector<Report>{{WM_FLASH_ERROR, 1, ERROR_FILE_NOT_FOUND}, {WM_COMMAND, 2, 0}}));
}

}  // namespace
}  // namespace firmware::testing
