// The updater's device link against a handheld with the jacket: its
// remote-call host serves the link, Flasher.dll staged through it answers
// the remote functions, and the jacket disk takes the files.
#include <gtest/gtest.h>

#include "DesktopTesting.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DeviceLink.h"
#include "FlashBench.h"
#include "RemoteCallHost.h"
#include "hdk/FileFaults.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/rapi.h"

namespace {

using Bytes = std::vector<uint8_t>;
using desktop::testing::readFile;
namespace fs = std::filesystem;


class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.ready());
    setenv("HALCYON_RAPI_LINK", bench_.device().c_str(), 1);
    // The jacket's disk, as the flash-disk driver names it.
    ASSERT_TRUE(desktop::testing::mountJacketDisk());
    ASSERT_TRUE(host_.start());
  }
  void TearDown() override {
    hdk::files::clearFaults();
    host_.stop();
    unsetenv("HALCYON_RAPI_LINK");
  }
  fs::path onHandheld(const char* relative) { return bench_.device() / "fs" / relative; }

  firmware::testing::FlashBench bench_{firmware::testing::Route::SerialDriver};
  hdk::rapi::RemoteCallHost host_;
};

TEST_F(DeviceLinkTest, ARunOfFilesAndRemoteFunctions) {
  CRapiSession session;
  ASSERT_TRUE(session.Connect());
  BYTE ac = 0;
  ASSERT_TRUE(GetDeviceAcLineStatus(&ac));
  EXPECT_EQ(ac, AC_LINE_ONLINE);
  {
    HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CRemoteHelper helper(cancel);
    Bytes library = readFile(FLASHER_DLL_PATH);
    ASSERT_TRUE(helper.Install(library.data(), DWORD(library.size())));
    EXPECT_EQ(readFile(onHandheld("Temp/Flasher.Dll")), library);

    EXPECT_EQ(GetFlashDiskPath(true), "\\Velmor DISK");
    struct Mapping {
      std::string path;
      bool mapped;
      std::string result;
    } mappings[] = {
        {"[JACKET_DIR]\\Sounds\\HDXPhone.wav", true, "\\Velmor DISK\\Sounds\\HDXPhone.wav"},
        {"[jacket_dir]\\Sounds\\HDXPhone.wav", false, "[jacket_dir]\\Sounds\\HDXPhone.wav"},
        {"[WINDOWS_DIR]\\RadioCore.dll", false, "[WINDOWS_DIR]\\RadioCore.dll"},
        {"[JACKET_DIR]\\" + std::string(250, 'x'), false, "[JACKET_DIR]\\" + std::string(250, 'x')},
    };
    for (auto m : mappings) {
      std::string path = m.path;
      EXPECT_EQ(MapJacketPath(path), m.mapped) << m.path;
      EXPECT_EQ(path, m.result);
    }

    // 25000 bytes go as 10000, 10000 and 5000, the folders made on the way;
    // 20000 bytes as two full blocks, with no empty write (and no block
    // counted) after them.
    std::string target = "[JACKET_DIR]\\Launcher Skins\\Blue.lsk";
    ASSERT_TRUE(MapJacketPath(target));
    DWORD blocks = 0;
    Bytes skin;
    for (auto [size, expected] : {std::pair{20000u, 2u}, std::pair{25000u, 3u}}) {
      skin.resize(size);
      for (size_t i = 0; i < skin.size(); ++i) skin[i] = uint8_t(i * 31);
      blocks = 0;
      ASSERT_TRUE(WriteRemoteFileChunked(skin.data(), DWORD(skin.size()), target.c_str(), nullptr, &blocks));
      EXPECT_EQ(blocks, expected) << size;
      EXPECT_EQ(readFile(onHandheld("Velmor DISK/Launcher Skins/Blue.lsk")), skin);
    }
    // A write the handheld fails leaves no part of the file.
    hdk::files::failNth(hdk::files::FaultPoint::Write, 2);
    blocks = 0;
    EXPECT_FALSE(WriteRemoteFileChunked(skin.data(), DWORD(skin.size()), target.c_str(), nullptr, &blocks));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_FAULT));
    EXPECT_EQ(blocks, 1u);
    EXPECT_FALSE(fs::exists(onHandheld("Velmor DISK/Launcher Skins/Blue.lsk")));
    hdk::files::clearFaults();

    EXPECT_TRUE(RemoteIsPortAvailable());
    EXPECT_EQ(RemoteGetLanguage(), 0);
    EXPECT_TRUE(RemoteInitialize());  // its completion is reported as 0
    EXPECT_TRUE(RemoteStopSoftware());
    CloseHandle(cancel);
  }
  // The run's end took the staged library away again.
  EXPECT_FALSE(fs::exists(onHandheld("Temp/Flasher.Dll")));

  // The link goes down: the next call fails with the connection's code.
  host_.stop();
  const Bytes one{1};
  EXPECT_FALSE(WriteRemoteFile("\\Velmor DISK\\x.bin", one.data(), 1));
  EXPECT_EQ(GetLastError(), DWORD(RAPI_E_CONNECTION_RESET));
}

TEST_F(DeviceLinkTest, AHandheldThatNeverAnswers) {
  host_.stop();
  setenv("HALCYON_RAPI_LINK", "/nonexistent-handheld", 1);
  CRapiSession session;
  EXPECT_FALSE(session.Connect());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
  EXPECT_FALSE(session.IsConnected());
  EXPECT_EQ(CeRapiUninit(), E_FAIL);  // the remote API was ended again
}

}  // namespace
