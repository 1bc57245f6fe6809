// The desktop's remote API against the handheld's remote-call host, both in
// this process: the handheld's files, power and library calls as the desktop
// sees them, and a link that drops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "RemoteCallHost.h"
#include "TempDevice.h"
#include "WireMessage.h"
#include "hdk/HandheldSettings.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/rapi.h"

namespace {

using Bytes = std::vector<uint8_t>;

class DesktopLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HALCYON_RAPI_LINK", device_.path().c_str(), 1);
    std::filesystem::create_directories(device_.path() / "fs" / "Temp");
    std::filesystem::copy_file(ECHO_LIBRARY_PATH, device_.path() / "fs" / "Temp" / "Echo.dll");
  }
  void TearDown() override {
    CeRapiUninit();
    if (ready_) CloseHandle(ready_);
    host_.stop();
    unsetenv("HALCYON_RAPI_LINK");
  }
  bool connect() {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    init_ = {sizeof(RAPIINIT), ready_, E_FAIL};
    if (CeRapiInitEx(&init_) != S_OK) return false;
    return WaitForSingleObject(ready_, 8192) == WAIT_OBJECT_0 && init_.hrRapiInit == S_OK;
  }
  std::filesystem::path file(const char* relative) { return device_.path() / "fs" / relative; }
  HRESULT echo(const Bytes& input, Bytes* reply, bool stream = false) {
    BYTE* in = nullptr;
    if (!input.empty()) {
      in = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, input.size()));
      std::memcpy(in, input.data(), input.size());
    }
    DWORD size = 0;
    BYTE* out = nullptr;
    IRAPIStream* streamSlot = nullptr;
    HRESULT result = CeRapiInvoke(u"\\Temp\\Echo.dll", u"REcho", DWORD(input.size()), in, &size, &out,
                                  stream ? &streamSlot : nullptr, 0);
    reply->assign(out, out + (out ? size : 0));
    if (out) LocalFree(out);
    return result;
  }
  // The host has ended `count` sessions (bounded, so a hang fails).
  bool sessionsEnded(int count) {
    for (int i = 0; i < 5000 && host_.sessionsEnded() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return host_.sessionsEnded() >= count;
  }

  hdk::testing::TempDevice device_;
  hdk::rapi::RemoteCallHost host_;
  HANDLE ready_ = nullptr;
  RAPIINIT init_{};
};

TEST_F(DesktopLinkTest, FilesAndPowerOfTheHandheld) {
  ASSERT_TRUE(host_.start());
  ASSERT_TRUE(connect());
  EXPECT_EQ(CeRapiInitEx(&init_), CERAPI_E_ALREADYINITIALIZED);

  SYSTEM_POWER_STATUS_EX power{};
  ASSERT_TRUE(CeGetSystemPowerStatusEx(&power, TRUE));
  EXPECT_EQ(power.ACLineStatus, AC_LINE_ONLINE);
  ASSERT_TRUE(hdk::settings::setDword(hdk::settings::kAcLineStatus, AC_LINE_OFFLINE));
  ASSERT_TRUE(CeGetSystemPowerStatusEx(&power, TRUE));
  EXPECT_EQ(power.ACLineStatus, AC_LINE_OFFLINE);

  EXPECT_EQ(CeGetFileAttributes(u"\\Store"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CeGetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(CeRapiGetError(), S_OK);  // the link carried the call; the handheld failed it
  ASSERT_TRUE(CeCreateDirectory(u"\\Store", nullptr));
  EXPECT_FALSE(CeCreateDirectory(u"\\Store", nullptr));
  EXPECT_EQ(CeGetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(CeGetFileAttributes(u"\\Store") & FILE_ATTRIBUTE_DIRECTORY);

  HANDLE remote = CeCreateFile(u"\\Store\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  ASSERT_NE(remote, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  const char data[] = "0123456789";
  ASSERT_TRUE(CeWriteFile(remote, data, 10, &written, nullptr));
  EXPECT_EQ(written, 10u);
  // Only a handle the session opened is taken.
  HANDLE stranger = reinterpret_cast<HANDLE>(uintptr_t(0x1234));
  EXPECT_FALSE(CeWriteFile(stranger, data, 1, &written, nullptr));
  EXPECT_EQ(CeGetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CeCloseHandle(stranger));
  ASSERT_TRUE(CeCloseHandle(remote));
  std::ifstream stored(file("Store/a.bin"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "0123456789");
  EXPECT_TRUE(CeDeleteFile(u"\\Store\\a.bin"));
  EXPECT_FALSE(std::filesystem::exists(file("Store/a.bin")));
}

// A program file of the release is far larger than one message of the link:
// the write goes whole, in order.
TEST_F(DesktopLinkTest, AWriteLargerThanTheLinksMessagesArrivesWhole) {
  ASSERT_TRUE(host_.start());
  ASSERT_TRUE(connect());
  Bytes data(2 * hdk::devices::kMaxTransfer + 12345);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31 + (i >> 16));
  HANDLE remote = CeCreateFile(u"\\Temp\\big.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  ASSERT_NE(remote, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(CeWriteFile(remote, data.data(), DWORD(data.size()), &written, nullptr)) << CeGetLastError();
  EXPECT_EQ(written, data.size());
  ASSERT_TRUE(CeCloseHandle(remote));
  std::ifstream stored(file("Temp/big.bin"), std::ios::binary);
  EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(stored), {}) == data);
}

TEST_F(DesktopLinkTest, InvokeCarriesBlocksBothWays) {
  ASSERT_TRUE(host_.start());
  ASSERT_TRUE(connect());
  Bytes reply;
  EXPECT_EQ(echo({1, 2, 3}, &reply), 3);
  EXPECT_EQ(reply, (Bytes{3, 2, 1}));
  EXPECT_EQ(echo({}, &reply), 0);
  EXPECT_TRUE(reply.empty());
  // A failing function's result and last error reach the desktop.
  EXPECT_EQ(echo({0xEE}, &reply), HRESULT(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CeGetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(echo({1}, &reply, true), HRESULT(ERROR_INVALID_PARAMETER));  // a stream is refused
  // A library or function that is not there.
  DWORD size = 0;
  BYTE* out = nullptr;
  EXPECT_LT(CeRapiInvoke(u"\\Temp\\None.dll", u"REcho", 0, nullptr, &size, &out, nullptr, 0), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_LT(CeRapiInvoke(u"\\Temp\\Echo.dll", u"RNone", 0, nullptr, &size, &out, nullptr, 0), 0);
  EXPECT_EQ(CeGetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

TEST_F(DesktopLinkTest, ADroppedLinkFailsTheCallsAndEndsTheSession) {
  ASSERT_TRUE(host_.start());
  ASSERT_TRUE(connect());
  HANDLE remote = CeCreateFile(u"\\Temp\\open.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  ASSERT_NE(remote, INVALID_HANDLE_VALUE);
  host_.stop();
  ASSERT_TRUE(sessionsEnded(1));
  // The session's file was closed with it: the handheld may delete it.
  EXPECT_TRUE(DeleteFileW(u"\\Temp\\open.bin"));

  DWORD written = 0;
  EXPECT_FALSE(CeWriteFile(remote, "x", 1, &written, nullptr));
  EXPECT_EQ(CeRapiGetError(), RAPI_E_CONNECTION_RESET);
  Bytes reply;
  EXPECT_EQ(echo({1}, &reply), RAPI_E_CONNECTION_RESET);  // it stays down
  EXPECT_EQ(CeRapiGetError(), RAPI_E_CONNECTION_RESET);
}

TEST_F(DesktopLinkTest, WithoutAHandheldTheLinkNeverComesUp) {
  ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  init_ = {sizeof(RAPIINIT), ready_, S_OK};
  ASSERT_EQ(CeRapiInitEx(&init_), S_OK);
  EXPECT_EQ(WaitForSingleObject(ready_, 200), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(CeGetFileAttributes(u"\\Temp"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CeRapiGetError(), RAPI_E_NOT_CONNECTED);
  EXPECT_EQ(CeRapiUninit(), S_OK);
  EXPECT_EQ(CeGetFileAttributes(u"\\Temp"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CeRapiGetError(), E_FAIL);
  EXPECT_EQ(CeRapiUninit(), E_FAIL);
}

}  // namespace
