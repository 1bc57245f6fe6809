// The platform's modem settings: the installer's changes, the backup of the
// platform's own settings, and their return at removal.
#include <gtest/gtest.h>

#include "ProductSettings.h"
#include "RegistryValues.h"
#include "SetupRegistry.h"
#include "TempDevice.h"
#include "Unimodem.h"
#include "hdk/RegistryDatabase.h"

namespace {

// Each test gets its own fixture, and SetUp writes the same platform values first, so every test
// body can compare against known settings.
class UnimodemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform's settings before any install.
    ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, u"Drivers\\Unimodem\\Init", {{u"AT&F", u"1"}, {u"ATE0", u"2"}}),
              0);
    ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, u"Drivers\\Unimodem\\Settings", {{u"ATZ\r", u"Reset"}}), 0);
    ASSERT_EQ(SetRegistryDword(HKEY_LOCAL_MACHINE, u"Drivers\\Unimodem\\Settings", 60, u"CallSetupFailTimeout"), 0);
    ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, u"Drivers\\Unimodem", u"unimodem.dll", u"Dll"), 0);
  }
  // Runs even when a failed ASSERT leaves the test body early, so a write fault that is still
  // armed can't carry over into the next test.
  void TearDown() override { hdk::registry::armWriteFault(0, hdk::registry::WriteFault::Fail); }

  // Looks only at the values an install changes; the Dll value from SetUp is not compared here.
  // EXPECT lets one run report every mismatch.
  static void expectPlatformSettings() {
    EXPECT_EQ(storedValue(u"Drivers\\Unimodem\\Init", u"1"), text(u"AT&F"));
    EXPECT_EQ(storedValue(u"Drivers\\Unimodem\\Init", u"2"), text(u"ATE0"));
    EXPECT_EQ(storedValue(u"Drivers\\Unimodem\\Settings", u"Reset"), text(u"ATZ\r"));
    EXPECT_EQ(storedValue(u"Drivers\\Unimodem\\Settings", u"CallSetupFailTimeout"), dword(60));
  }
  // An install does not merge with the platform's values: both Init entries and the timeout must
  // be gone, and Reset must have changed from ATZ to AT.
  static void expectInstallerSettings() {
    EXPECT_FALSE(storedValue(u"Drivers\\Unimodem\\Init", u"1"));
    EXPECT_FALSE(storedValue(u"Drivers\\Unimodem\\Init", u"2"));
    EXPECT_EQ(storedValue(u"Drivers\\Unimodem\\Settings", u"Reset"), text(u"AT\r"));
    EXPECT_FALSE(storedValue(u"Drivers\\Unimodem\\Settings", u"CallSetupFailTimeout"));
  }

  hdk::testing::TempDevice device_;
};

TEST_F(UnimodemTest, InstallBacksUpOnceAndRemovalRestores) {
  ASSERT_TRUE(SetupUnimodem());
  expectInstallerSettings();
  EXPECT_EQ(storedValue(std::u16string(kUnimodemBackupKey) + u"\\Settings", u"Reset"), text(u"ATZ\r"));

  // A second install starts from the backup, so the backup never takes the
  // installer's own settings.
  ASSERT_TRUE(SetupUnimodem());
  expectInstallerSettings();
  EXPECT_EQ(storedValue(std::u16string(kUnimodemBackupKey) + u"\\Settings", u"Reset"), text(u"ATZ\r"));
  EXPECT_EQ(storedValue(std::u16string(kUnimodemBackupKey) + u"\\Init", u"1"), text(u"AT&F"));

  ASSERT_TRUE(RestoreUnimodem(true));
  expectPlatformSettings();
  EXPECT_FALSE(keyExists(kUnimodemBackupKey));
  EXPECT_FALSE(keyExists(kProductKey)) << "the empty product key goes too";
}

TEST_F(UnimodemTest, FailedRestoreKeepsTheBackup) {
  ASSERT_TRUE(SetupUnimodem());
  // The fault makes the restore fail part-way. It is disarmed again before the second attempt,
  // which then has to succeed from the same backup.
  hdk::registry::armWriteFault(1, hdk::registry::WriteFault::Fail);
  EXPECT_FALSE(RestoreUnimodem(true));
  hdk::registry::armWriteFault(0, hdk::registry::WriteFault::Fail);
  hdk::registry::closeDatabase();
  ASSERT_TRUE(keyExists(kUnimodemBackupKey)) << "the only copy of the platform's settings stays";

  ASSERT_TRUE(RestoreUnimodem(true)) << "a later removal restores them";
  expectPlatformSettings();
  EXPECT_FALSE(keyExists(kUnimodemBackupKey));
}

TEST_F(UnimodemTest, BackupCutShortIsTakenAgain) {
  // A backup whose copy stopped half-way (the handheld restarted during it)
  // is not restored as if it were whole.
  ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, (std::u16string(kUnimodemBackupKey) + u"\\Settings").c_str(),
                              u"AT\r", u"Reset"),
            0);
  // The planted backup holds only Reset with AT. If setup took it as whole, the next check would
  // read AT instead of ATZ, and the removal would bring back AT as the platform's setting.
  ASSERT_TRUE(SetupUnimodem());
  EXPECT_EQ(storedValue(std::u16string(kUnimodemBackupKey) + u"\\Settings", u"Reset"), text(u"ATZ\r"));
  ASSERT_TRUE(RestoreUnimodem(true));
  expectPlatformSettings();
}

TEST_F(UnimodemTest, RestoreWithoutBackupChangesNothing) {
  // With no backup the call reports false. A restore that cleared the current settings before
  // looking for a backup would fail the check that follows.
  EXPECT_FALSE(RestoreUnimodem(true));
  expectPlatformSettings();
}

}  // namespace
