// The engine's firmware run against a handheld whose modem runs under the
// real multiplexer: Flasher.dll and the flasher staged through the link, the
// flasher run by the handheld as a process of its own, the modem left on the
// carried firmware.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "BytesSource.h"
#include "DesktopTesting.h"
#include "DeviceManager.h"
#include "DeviceServer.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "UpdateEngine.h"
#include "WorkerWindow.h"
#include "modem/FirmwareImage.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

using Bytes = std::vector<uint8_t>;
using desktop::testing::BytesSource;
using desktop::testing::readFile;
using namespace std::chrono_literals;


struct Seen {
  std::vector<std::pair<WPARAM, LPARAM>> statuses, errors, infos;
};
Seen* seen = nullptr;

LRESULT pageProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (seen && message == WM_UPDATE_STATUS) seen->statuses.emplace_back(w, l);
  if (seen && message == WM_UPDATE_ERROR) seen->errors.emplace_back(w, l);
  if (seen && message == WM_UPDATE_INFO) seen->infos.emplace_back(w, l);
  return DefWindowProcW(window, message, w, l);
}

TEST(FirmwareRunTest, TheModemGetsTheCarriedFirmware) {
  firmware::testing::FlashBench bench(firmware::testing::Route::Multiplexer);
  ASSERT_TRUE(bench.ready());
  hdk::devices::DeviceServer devices(hdk::devices::DeviceManager::host());
  ASSERT_TRUE(devices.start());
  setenv("HALCYON_RAPI_LINK", bench.device().c_str(), 1);
  ASSERT_TRUE(desktop::testing::mountJacketDisk());
  hdk::rapi::RemoteCallHost host;
  ASSERT_TRUE(host.start());

  const Bytes image = hdk::sim::makeFirmwareImage({"HDX 3.38", "3.38.00"}, 3 * 4096 + 5);
  BytesSource dll(readFile(FLASHER_DLL_PATH)), exe(readFile(FLASHER_EXE_PATH)),
      preloader(hdk::sim::makePreloaderImage(5, 64)), firmware(image);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = pageProc;
  windowClass.lpszClassName = u"FirmwarePage";
  RegisterClassW(&windowClass);
  HWND page = CreateWindowExW(0, u"FirmwarePage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Seen reports;
  seen = &reports;
  HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = nullptr;
  DWORD id = 0;
  ASSERT_TRUE(StartFirmwareUpdate(page, "\\Temp\\HD Firmware.exe", "\\Temp\\Preloader.bin", "\\Temp\\Firmware.adi",
                                  &dll, &exe, &preloader, &firmware, cancel, &thread, &id));
  firmware::testing::PumpUntilThreadEnds(thread);
  CloseHandle(thread);
  CloseHandle(cancel);
  seen = nullptr;
  DestroyWindow(page);

  ASSERT_TRUE(reports.errors.empty()) << std::hex << reports.errors[0].second;
  ASSERT_FALSE(reports.statuses.empty());
  EXPECT_EQ(reports.statuses.back().first, WPARAM(STATUS_COMPLETED));
  EXPECT_NE(std::find(reports.statuses.begin(), reports.statuses.end(), std::make_pair(WPARAM(STATUS_FIRMWARE), LPARAM(0))),
            reports.statuses.end());
  DWORD exeSize = 0;
  exe.GetSize(&exeSize);
  const LPARAM range = LPARAM((exeSize + 64 + image.size()) / kChunkBytes);
  EXPECT_NE(std::find(reports.infos.begin(), reports.infos.end(), std::make_pair(WPARAM(INFO_RANGE), range)),
            reports.infos.end());
  auto temp = bench.device() / "fs" / "Temp";
  EXPECT_FALSE(std::filesystem::exists(temp / "Flasher.Dll"));
  EXPECT_FALSE(std::filesystem::exists(temp / "HD Firmware.exe"));
  EXPECT_EQ(bench.revisionAfterBoot(), "HDX 3.38");
  host.stop();
  unsetenv("HALCYON_RAPI_LINK");
}

}  // namespace
