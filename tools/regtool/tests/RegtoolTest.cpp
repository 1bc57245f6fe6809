#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ChildProcess.h"
#include "TempDevice.h"
#include "hdk/RegistryDatabase.h"
#include "win32/registry.h"

namespace {

using hdk::testing::ChildProcess;

class Regtool : public ::testing::Test {
 protected:
  // Runs the tool and gives its exit code and output.
  int run(const std::vector<std::string>& args, std::string& output) {
    auto file = (device_.path() / "regtool.out").string();
    auto outcome = ChildProcess::run(REGTOOL, args, std::chrono::seconds(60), file);
    std::ifstream in(file);
    output.assign(std::istreambuf_iterator<char>(in), {});
    return outcome.exited ? outcome.exitCode : -1;
  }

  hdk::testing::TempDevice device_;
};

TEST_F(Regtool, SeedsValuesThatTheRegistryReadsAndListsThem) {
  std::string out;
  ASSERT_EQ(run({"set", "HKLM\\Drivers\\VirtCom3", "DLCI_AT", "dword", "17"}, out), 0);
  ASSERT_EQ(run({"set", "HKLM\\Drivers\\VirtCom3", "Key", "sz", "Drivers\\Chanmux"}, out), 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\VirtCom3", 0, 0, &key), ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(key, u"DLCI_AT", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 17u);
  const DWORD gsm = 41;
  ASSERT_EQ(RegSetValueExW(key, u"DLCI_GSM", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&gsm), 4), ERROR_SUCCESS);
  RegCloseKey(key);

  ASSERT_EQ(run({"get", "hklm\\drivers\\virtcom3", "key"}, out), 0);
  EXPECT_EQ(out, "REG_SZ \"Drivers\\Chanmux\"\n");
  ASSERT_EQ(run({"dump", "HKLM\\Drivers"}, out), 0);
  EXPECT_EQ(out,
            "[HKLM\\Drivers]\n"
            "[HKLM\\Drivers\\VirtCom3]\n"
            "  \"DLCI_AT\" REG_DWORD 0x00000011 (17)\n"
            "  \"Key\" REG_SZ \"Drivers\\Chanmux\"\n"
            "  \"DLCI_GSM\" REG_DWORD 0x00000029 (41)\n");

  ASSERT_EQ(run({"delete-key", "HKLM\\Drivers\\VirtCom3"}, out), 0);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\VirtCom3", 0, 0, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_NE(run({"get", "HKLM\\Drivers\\VirtCom3", "Key"}, out), 0);
}

TEST_F(Regtool, RefusesACorruptDatabaseWithoutTouchingIt) {
  std::ofstream(hdk::registry::databasePath(), std::ios::binary) << "not a database at all";
  std::string out;
  EXPECT_EQ(run({"set", "HKLM\\LogMUX", "Mask", "dword", "1"}, out), 1);
  std::ifstream in(hdk::registry::databasePath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a database at all");
}

}  // namespace
