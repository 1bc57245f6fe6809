#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "TempDevice.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/serial.h"

using hdk::devices::DeviceManager;

namespace {

class HostSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slavePath_ = ptsname(master_);
    auto windows = device_.path() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(HOST_SERIAL_PATH, windows / "hostserial.dll");
    writeKey(u"Drivers\\BuiltIn\\HostSerial", hdk::fromUtf8(slavePath_));
    ASSERT_NE(DeviceManager::host().activateDevice(u"Drivers\\BuiltIn\\HostSerial"), nullptr);
    port_ = CreateFileW(u"COM7:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (port_ != INVALID_HANDLE_VALUE) CloseHandle(port_);
    DeviceManager::shutdownHost();
    close(master_);
  }

  static void writeKey(const std::u16string& path, const std::u16string& device) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto setText = [&](const WCHAR* name, const std::u16string& text) {
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * 2));
    };
    setText(u"Prefix", u"COM");
    setText(u"Dll", u"hostserial.dll");
    setText(u"Device", device);
    DWORD index = 7;
    RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), 4);
    RegCloseKey(key);
  }

  std::string readMaster(size_t count) {
    std::string got;
    for (int i = 0; i < 200 && got.size() < count; ++i) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        char buffer[64];
        ssize_t n = read(master_, buffer, sizeof(buffer));
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
      }
    }
    return got;
  }

  hdk::testing::TempDevice device_;
  int master_ = -1;
  std::string slavePath_;
  HANDLE port_ = INVALID_HANDLE_VALUE;
};

TEST_F(HostSerialTest, PassesBytesBothWaysAndAppliesTheLineSettings) {
  COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(port_, &immediate));
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(port_, "AT\r", 3, &n, nullptr));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(readMaster(3), "AT\r");

  // Nothing there yet: the immediate read returns at once with nothing.
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(port_, buffer, sizeof(buffer), &n, nullptr));
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(write(master_, "OK\r\n", 4), 4);
  std::string answer;
  for (int i = 0; i < 200 && answer.size() < 4; ++i) {
    ASSERT_TRUE(ReadFile(port_, buffer, sizeof(buffer), &n, nullptr));
    answer.append(buffer, n);
    if (answer.size() < 4) usleep(10000);
  }
  EXPECT_EQ(answer, "OK\r\n");

  DCB dcb{};
  ASSERT_TRUE(GetCommState(port_, &dcb));
  EXPECT_EQ(dcb.BaudRate, static_cast<DWORD>(CBR_115200));
  dcb.BaudRate = CBR_57600;
  ASSERT_TRUE(SetCommState(port_, &dcb));
  int slave = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios t{};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  close(slave);
  // A pseudo-terminal keeps the rate but not parity, so only the rate is read back.
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));

  // A rate the line cannot take is refused, and the old one kept.
  dcb.BaudRate = 12345;
  EXPECT_FALSE(SetCommState(port_, &dcb));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(GetCommState(port_, &dcb));
  EXPECT_EQ(dcb.BaudRate, static_cast<DWORD>(CBR_57600));
}

TEST_F(HostSerialTest, APseudoTerminalRefusesModemLinesOpenly) {
  DWORD status = 0;
  EXPECT_FALSE(GetCommModemStatus(port_, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(EscapeCommFunction(port_, SETDTR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // The line has one owner at a time.
  EXPECT_EQ(CreateFileW(u"COM7:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
