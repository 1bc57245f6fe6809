#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "DeviceServer.h"
#include "TempDevice.h"
#include "hdk/DeviceLog.h"
#include "hdk/SimulatedJacket.h"
#include "sim/pccard/CardImages.h"
#include "sim/uart/Uart16550Registers.h"
#include "win32/errors.h"
#include "win32/hostutil.h"
#include "win32/modules.h"
#include "win32/registry.h"

using hdk::devices::DeviceManager;
using hdk::devices::DeviceServer;
using hdk::hw::SimulatedJacket;
using namespace hdk::sim::uart16550;
using namespace std::chrono_literals;

namespace {

int runClient(const char* argument) {
  pid_t pid = fork();
  if (pid == 0) {
    execl(HOSTUTIL_CLIENT_PATH, HOSTUTIL_CLIENT_PATH, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HostutilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto windows = device_.path() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(HOSTUTIL_PATH, windows / "hostutil.dll");
    manager_ = &DeviceManager::host();
    library_ = LoadLibraryW(u"hostutil.dll");
    ASSERT_NE(library_, nullptr);
  }
  void TearDown() override {
    server_.reset();
    if (control_) hdk::hw::unhostJacket(control_);
    DeviceManager::shutdownHost();
    jacket_.reset();
    if (library_) FreeLibrary(library_);
  }

  void hostJacket() {
    jacket_ = std::make_shared<SimulatedJacket>(clock_);
    control_ = hdk::hw::hostJacket(jacket_);
    ASSERT_NE(control_, nullptr);
  }

  template <typename Entry>
  Entry entry(const char* name) {
    auto address = reinterpret_cast<Entry>(GetProcAddress(library_, name));
    EXPECT_NE(address, nullptr) << name;
    return address;
  }

  uint8_t port(unsigned reg) { return jacket_->socket().readIo(0x3F8 + reg).value_or(0xFF); }
  void port(unsigned reg, uint8_t value) { jacket_->socket().writeIo(0x3F8 + reg, value); }

  // A driver's open of the jacket's UART at 115200 8N1, then `text` typed and
  // whatever the modem says within 10 ms.
  std::string converse(const std::string& text) {
    jacket_->socket().writeAttribute(hdk::sim::PcCard::kConfigurationOption, hdk::sim::kJacketConfigurationIndex);
    port(LCR, LCR_DLAB);
    port(DLL, 1);
    port(DLM, 0);
    port(LCR, 0x03);
    port(FCR, 0x87);
    port(MCR, MCR_OUT2 | MCR_DTR | MCR_RTS);
    for (char c : text) {
      for (int wait = 0; wait < 1000 && !(port(LSR) & LSR_THRE); ++wait) clock_.advance(10us);
      port(THR, uint8_t(c));
    }
    std::string heard;
    for (int step = 0; step < 100; ++step) {
      clock_.advance(100us);
      while (port(LSR) & LSR_DR) heard += char(port(RBR));
    }
    return heard;
  }

  hdk::testing::TempDevice device_;
  DeviceManager* manager_ = nullptr;
  std::unique_ptr<DeviceServer> server_;
  hdk::sim::ManualClock clock_;
  std::shared_ptr<SimulatedJacket> jacket_;
  HANDLE control_ = nullptr;
  HMODULE library_ = nullptr;
};

TEST_F(HostutilTest, PowerOffSilencesTheModemAndPowerOnStartsItAfresh) {
  hostJacket();
  auto setPower = entry<PFN_PPC_SET_POWER>("PPC_SET_POWER");
  ASSERT_EQ(converse("ATE0\r"), "ATE0\r\r\nOK\r\n");

  ASSERT_TRUE(setPower(0, 0));
  EXPECT_EQ(converse("AT\r"), "");
  EXPECT_EQ(port(MSR) & (MSR_CTS | MSR_DSR), 0);

  ASSERT_TRUE(setPower(0, 1));
  EXPECT_EQ(port(MSR) & (MSR_CTS | MSR_DSR), MSR_CTS | MSR_DSR);
  EXPECT_EQ(converse("AT\r"), "AT\r\r\nOK\r\n");  // echo is back on, as after power-up
}

TEST_F(HostutilTest, AnotherProcessSwitchesThePowerThroughTheDeviceManager) {
  hostJacket();
  server_ = std::make_unique<DeviceServer>(*manager_);
  ASSERT_TRUE(server_->start());
  EXPECT_EQ(runClient("0"), 0);
  EXPECT_FALSE(jacket_->powered());
  EXPECT_EQ(runClient("1"), 0);
  EXPECT_TRUE(jacket_->powered());
}

TEST_F(HostutilTest, InterruptControlsReachTheJacket) {
  hostJacket();
  auto enable = entry<PFN_PPC_SET_INTERRUPT_ENABLED>("PPC_SET_INTERRUPT_ENABLED");
  auto wakeup = entry<PFN_PPC_SET_INTERRUPT_WAKEUP>("PPC_SET_INTERRUPT_WAKEUP");
  ASSERT_TRUE(enable(0, 1));
  ASSERT_TRUE(wakeup(0, 1));
  EXPECT_TRUE(jacket_->interruptEnabled());
  EXPECT_TRUE(jacket_->interruptWakeup());
  ASSERT_TRUE(enable(0, 0));
  EXPECT_FALSE(jacket_->interruptEnabled());
  EXPECT_TRUE(jacket_->interruptWakeup());
}

TEST_F(HostutilTest, JacketCallsFailWithoutAJacketOrForAnotherDevice) {
  auto setPower = entry<PFN_PPC_SET_POWER>("PPC_SET_POWER");
  EXPECT_FALSE(setPower(0, 1));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  hostJacket();
  SetLastError(0);
  EXPECT_FALSE(setPower(1, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(setPower(0, 2));
  EXPECT_TRUE(jacket_->powered());
}

TEST_F(HostutilTest, AttributeMemoryIsReadThroughTheDeviceManager) {
  hostJacket();
  const std::string identity = std::string("Velmor") + '\0' + "eDRO Halcyon Deck for GSM/GPRS";
  auto identityRead = [] {
    uint8_t octets[74] = {};
    if (!hdk::hw::readJacketAttributes(0x10, octets, sizeof octets)) return std::string("failed");
    std::string text;
    for (size_t i = 0; i < sizeof octets; i += 2) text += char(octets[i]);
    return text;
  };
  EXPECT_EQ(identityRead(), identity);

  uint8_t octets[16];
  EXPECT_FALSE(hdk::hw::readJacketAttributes(hdk::hw::kAttributeWindowSize - 8, octets, sizeof octets));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  jacket_->socket().insert(hdk::sim::makeFlatBatteryJacket());
  EXPECT_EQ(identityRead(), std::string(37, '\0'));
  jacket_->socket().remove();
  EXPECT_EQ(identityRead(), "failed");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

TEST_F(HostutilTest, RebootAndInstallerNoticesAreLogged) {
  EXPECT_TRUE(entry<PFN_PPC_REBOOT>("PPC_REBOOT")(0));
  EXPECT_TRUE(entry<PFN_PPC_InstallCompleted>("PPC_InstallCompleted")(0xFFFF));
  EXPECT_TRUE(entry<PFN_PPC_UninstallCompleted>("PPC_UninstallCompleted")(0));
  std::ifstream log(hdk::deviceLogFile());
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all,
            "hostutil: PPC_REBOOT 0\n"
            "hostutil: PPC_InstallCompleted 65535\n"
            "hostutil: PPC_UninstallCompleted 0\n");
}

TEST_F(HostutilTest, RegistryShorthands) {
  auto read = entry<PFN_ReadREGDW>("ReadREGDW");
  auto write = entry<PFN_WriteREGSZ>("WriteREGSZ");
  auto erase = entry<PFN_DeleteREGValue>("DeleteREGValue");
  const WCHAR* path = u"Drivers\\BuiltIn\\Disk";

  DWORD value = 7;
  EXPECT_FALSE(read(HKEY_LOCAL_MACHINE, path, u"Size", &value));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  ASSERT_TRUE(write(HKEY_LOCAL_MACHINE, path, u"Folder", u"Velmor DISK"));  // creates the key
  WCHAR text[32] = {};
  DWORD size = sizeof text, type = 0;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryValueExW(key, u"Folder", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(text), u"Velmor DISK");

  EXPECT_FALSE(read(HKEY_LOCAL_MACHINE, path, u"Folder", &value));  // text, not a number
  EXPECT_EQ(value, 7u);
  DWORD size32 = 0x00100000;
  RegSetValueExW(key, u"Size", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size32), 4);
  RegCloseKey(key);
  ASSERT_TRUE(read(HKEY_LOCAL_MACHINE, path, u"Size", &value));
  EXPECT_EQ(value, 0x00100000u);

  EXPECT_TRUE(erase(HKEY_LOCAL_MACHINE, path, u"Size"));
  EXPECT_FALSE(read(HKEY_LOCAL_MACHINE, path, u"Size", &value));
  EXPECT_FALSE(erase(HKEY_LOCAL_MACHINE, path, u"Size"));
}

TEST_F(HostutilTest, ProtectedInfoCarriesTheVersionTextAtByte60) {
  auto readInfo = entry<PFN_VlmReadProtectedHMInfo>("VlmReadProtectedHMInfo");
  auto write = entry<PFN_WriteREGSZ>("WriteREGSZ");
  ASSERT_TRUE(write(HKEY_LOCAL_MACHINE, u"Platform\\ProtectedInfo", u"Version", u"1.52"));
  uint8_t record[VLM_HM_INFO_SIZE + 8];
  std::memset(record, 0xEE, sizeof record);
  ASSERT_TRUE(readInfo(VLM_HM_INFO_HANDHELD, record, sizeof record));
  const uint8_t expected[] = {'1', 0, '.', 0, '5', 0, '2', 0, 0, 0};
  EXPECT_EQ(std::memcmp(record + 60, expected, sizeof expected), 0);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(record[VLM_HM_INFO_SIZE], 0xEE);  // nothing past the record

  // A long text is cut so the field keeps its terminating zero.
  ASSERT_TRUE(write(HKEY_LOCAL_MACHINE, u"Platform\\ProtectedInfo", u"Version", u"1.2345678901234567890"));
  ASSERT_TRUE(readInfo(VLM_HM_INFO_HANDHELD, record, VLM_HM_INFO_SIZE));
  EXPECT_EQ(record[VLM_HM_INFO_SIZE - 2], 0);
  EXPECT_EQ(record[VLM_HM_INFO_SIZE - 4], '4');

  EXPECT_FALSE(readInfo(2, record, sizeof record));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(readInfo(VLM_HM_INFO_HANDHELD, record, VLM_HM_INFO_SIZE - 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
