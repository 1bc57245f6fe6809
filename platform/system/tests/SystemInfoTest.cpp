#include <gtest/gtest.h>

#include "TempDevice.h"
#include "hdk/HandheldSettings.h"
#include "win32/files.h"
#include "win32/memory.h"
#include "win32/system.h"

namespace {

class SystemInfo : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device;
};

TEST_F(SystemInfo, OemTextIsTheHandheldsSettingWithItsSizeChecked) {
  WCHAR text[64] = {};
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  ASSERT_TRUE(hdk::settings::setText(hdk::settings::kOemInfo, u"Velmor eDRO H101"));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0));
  EXPECT_EQ(std::u16string(text), u"Velmor eDRO H101");

  // 16 characters and the zero need 34 bytes.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, 33, text, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 34, text, 0));
}

TEST_F(SystemInfo, IdleTimeOutsKeepWhatWasSetAcrossCalls) {
  DWORD battery = 0, external = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &battery, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &external, 0));
  EXPECT_EQ(battery, hdk::settings::kDefaultBatteryIdleTimeout);
  EXPECT_EQ(external, hdk::settings::kDefaultExternalIdleTimeout);

  ASSERT_TRUE(SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, 0, nullptr, SPIF_UPDATEINIFILE));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, 600, nullptr, SPIF_UPDATEINIFILE));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &battery, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &external, 0));
  EXPECT_EQ(battery, 0u);
  EXPECT_EQ(external, 600u);

  EXPECT_FALSE(SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoW(9999, 0, &battery, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The store's free space counts the files in the store, not those on a
// mounted card (a folder at the root with the card attributes).
TEST_F(SystemInfo, TheStoresFreeSpaceLeavesOutTheFilesOfACard) {
  ULARGE_INTEGER freeBefore{}, total{}, unused{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", &freeBefore, &total, &unused));
  const auto write = [](const char16_t* path, DWORD size) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const std::string bytes(size, 'x');
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), size, &written, nullptr);
    CloseHandle(file);
    return ok && written == size;
  };
  ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card", nullptr));
  ASSERT_TRUE(SetFileAttributesW(u"\\Storage Card", FILE_ATTRIBUTE_TEMPORARY));
  ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card\\Music", nullptr));
  ASSERT_TRUE(write(u"\\Storage Card\\Music\\song.mp3", 300000));
  ASSERT_TRUE(CreateDirectoryW(u"\\Notes", nullptr));
  ASSERT_TRUE(write(u"\\Notes\\today.txt", 4000));
  ULARGE_INTEGER freeAfter{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", &freeAfter, &total, &unused));
  EXPECT_EQ(freeBefore.QuadPart - freeAfter.QuadPart, 4000u);
}

TEST_F(SystemInfo, PowerStatusFollowsTheSettings) {
  SYSTEM_POWER_STATUS_EX status{};
  ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
  EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(status.BatteryLifePercent, 100);

  hdk::settings::setDword(hdk::settings::kAcLineStatus, AC_LINE_OFFLINE);
  hdk::settings::setDword(hdk::settings::kBatteryFlag, BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING);
  hdk::settings::setDword(hdk::settings::kBatteryLifePercent, 12);
  ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
  EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING);
  EXPECT_EQ(status.BatteryLifePercent, 12);
  EXPECT_EQ(status.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);
}

TEST_F(SystemInfo, VersionIsTheSettingAndChecksTheStructureSize) {
  OSVERSIONINFOW info{};
  EXPECT_FALSE(GetVersionExW(&info));
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwBuildNumber, hdk::settings::kDefaultOsBuild);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_CE);
  hdk::settings::setDword(hdk::settings::kOsBuild, 9348);
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwBuildNumber, 9348u);
}

}  // namespace
