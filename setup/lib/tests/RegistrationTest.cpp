// The jacket's registry keys as the setup library writes them, compared value
// by value with the table of keys the driver and the platform read.
#include <gtest/gtest.h>

#include "DriverRegistration.h"
#include "FlashBench.h"
#include "HandheldFiles.h"
#include "JacketFixture.h"
#include "RegistryValues.h"
#include "SetupFiles.h"
#include "SetupRegistry.h"
#include "TempDevice.h"
#include "hdk/Text.h"
#include "win32/errors.h"

namespace {

// In these names only the backslashes separate keys; the "/" in "GSM/GPRS" belongs to the card
// key's own name.
const std::u16string kDriver = u"Drivers\\BuiltIn\\RQM";
const std::u16string kCard = u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
const std::u16string kModem = u"ExtModems\\Velmor Halcyon Deck";

// One row of a table: a key under HKEY_LOCAL_MACHINE, the value's name, and the type and bytes it
// must have.
struct Expected {
  std::u16string key, name;
  StoredValue value;
};

// A missing value ends the helper at once, because there is nothing to compare; a differing value
// is reported and the later rows are still checked. ASSERT_TRUE leaves only this function, so the
// calling test goes on after it.
void expectValues(const std::vector<Expected>& table) {
  for (const auto& row : table) {
    auto stored = storedValue(row.key, row.name);
    ASSERT_TRUE(stored) << hdk::toUtf8(row.key) << " " << hdk::toUtf8(row.name);
    EXPECT_EQ(*stored, row.value) << hdk::toUtf8(row.key) << " " << hdk::toUtf8(row.name);
  }
}

// GoogleTest builds the fixture anew for each test, so device_ is made before the test's first
// registry call and destroyed after its last.
class RegistrationTest : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device_;
};

// One call is expected to fill three keys. The port name shows up twice: whole as the modem's
// "Port", and as the number 5 in the driver's "Index". The driver key and the card key name
// different libraries in "Dll", so the two must not be mixed up.
TEST_F(RegistrationTest, DriverModemAndCardKeysForCom5) {
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM5:"), 0);
  // The handheld's default build is 11171: the recent configuration version.
  StoredValue devConfig{REG_BINARY, {0x20, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00,
                                     0x4B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
  expectValues({
      {kDriver, u"Dll", text(u"Chanmux.dll")},
      {kDriver, u"Prefix", text(u"COM")},
      {kDriver, u"Tsp", text(u"Unimodem.dll")},
      {kDriver, u"DeviceID", text(u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70")},
      {kDriver, u"DeviceArrayIndex", dword(1)},
      {kDriver, u"DeviceType", dword(0)},
      {kDriver, u"Order", dword(0)},
      {kDriver, u"Index", dword(5)},
      {kDriver, u"DevConfig", devConfig},
      {kModem, u"Port", text(u"COM5:")},
      {kModem, u"FriendlyName", text(u"Velmor Halcyon Deck")},
      {kModem, u"DeviceType", dword(1)},
      {kCard, u"DeviceArrayIndex", dword(1)},
      {kCard, u"DeviceType", dword(3)},
      {kCard, u"Dll", text(u"alaki.dll")},
      {kCard, u"FriendlyName", text(u"Velmor Halcyon Deck")},
      {kCard, u"Prefix", text(u"COM")},
      {kCard, u"Tsp", text(u"Unimodem.dll")},
  });
}

// A modem entry left by an older install, on another port and without its
// device type, is made whole.
TEST_F(RegistrationTest, AnOldModemEntryWithoutItsTypeIsMadeWhole) {
  // The pairs are value first, name second, so "Port" starts as "COM3:". "DeviceType" is left out,
  // so finding it at the end shows that the registration wrote it.
  ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, kModem.c_str(), {{u"COM3:", u"Port"}, {u"Old name", u"FriendlyName"}}),
            0);
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM5:"), 0);
  expectValues({
      {kModem, u"Port", text(u"COM5:")},
      {kModem, u"FriendlyName", text(u"Velmor Halcyon Deck")},
      {kModem, u"DeviceType", dword(1)},
  });
}

TEST_F(RegistrationTest, PortNumberDecidesTheIndex) {
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM7:"), 0);
  EXPECT_EQ(storedValue(kDriver, u"Index"), dword(7));
  // The first registration left "Index" at 7. Without this delete it would still be there and hide
  // whether "COM0:" writes one.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDriver.c_str());
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM0:"), 0);
  EXPECT_FALSE(storedValue(kDriver, u"Index")) << "port number 0 writes no index";
  // The prefix shows that the second registration did write the key, so the absent index is not
  // just the sign of a call that did nothing.
  EXPECT_EQ(storedValue(kDriver, u"Prefix"), text(u"COM"));
}

// The buffer holds 8 characters: "HDX" and its terminator need 4 and fit, while the ten letters of
// "ABCDEFGHIJ" need 11 and fail with ERROR_INSUFFICIENT_BUFFER. The number starts at 99, so the 12
// must come from the call.
TEST_F(RegistrationTest, SplittingPortNames) {
  WCHAR prefix[8];
  DWORD number = 99;
  EXPECT_TRUE(SplitPortName(u"HDX12:", prefix, 8, &number));
  EXPECT_EQ(std::u16string(prefix), u"HDX");
  EXPECT_EQ(number, 12u);
  EXPECT_FALSE(SplitPortName(nullptr, prefix, 8, &number));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SplitPortName(u"ABCDEFGHIJ1:", prefix, 8, &number));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The split reports a null name through the last error; the registration returns the same code
  // as its result.
  EXPECT_EQ(RegisterMultiplexerDriver(nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(keyExists(kDriver)) << "nothing written for a name that cannot be split";
}

// Each VirtCom key repeats its own path in "Key". The first two use one number for all three DLCI
// values (1, then 9); only the third keeps them apart, as 17, 41 and 49, so a mix-up of the three
// names would show up there alone.
TEST_F(RegistrationTest, VirtualPortsAndControlPanel) {
  ASSERT_EQ(WriteVirtualPortKeys(), 0);
  expectValues({
      {u"ControlPanel\\GSM_GPRS", u"Group", dword(2)},
      {u"Drivers\\VirtCom", u"DeviceArrayIndex", dword(0)},
      {u"Drivers\\VirtCom", u"DLCI_AT", dword(1)},
      {u"Drivers\\VirtCom", u"DLCI_GSM", dword(1)},
      {u"Drivers\\VirtCom", u"DLCI_GPRS", dword(1)},
      {u"Drivers\\VirtCom", u"Key", text(u"Drivers\\VirtCom")},
      {u"Drivers\\VirtCom2", u"DeviceArrayIndex", dword(0)},
      {u"Drivers\\VirtCom2", u"DLCI_AT", dword(9)},
      {u"Drivers\\VirtCom2", u"DLCI_GSM", dword(9)},
      {u"Drivers\\VirtCom2", u"DLCI_GPRS", dword(9)},
      {u"Drivers\\VirtCom2", u"Key", text(u"Drivers\\VirtCom2")},
      {u"Drivers\\VirtCom3", u"DeviceArrayIndex", dword(0)},
      {u"Drivers\\VirtCom3", u"DLCI_AT", dword(17)},
      {u"Drivers\\VirtCom3", u"DLCI_GSM", dword(41)},
      {u"Drivers\\VirtCom3", u"DLCI_GPRS", dword(49)},
      {u"Drivers\\VirtCom3", u"Key", text(u"Drivers\\VirtCom3")},
  });
}

// The result tells whether a port was found, not whether something was removed. The first call
// takes "Port" away, and the driver's "FriendlyName" with it, and returns true; the second finds
// no port, deletes the whole key and returns false; the third meets no key and returns false as
// well.
TEST_F(RegistrationTest, OldModemEntryLosesItsPortOrGoesWhole) {
  ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, u"ExtModems\\Pellam", {{u"COM5:", u"Port"}, {u"x", u"Other"}}), 0);
  ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kDriver.c_str(), u"Old", u"FriendlyName"), 0);
  EXPECT_TRUE(RemoveOldModemEntry()) << "the entry still had a port";
  EXPECT_FALSE(storedValue(u"ExtModems\\Pellam", u"Port"));
  EXPECT_EQ(storedValue(u"ExtModems\\Pellam", u"Other"), text(u"x")) << "only the port goes";
  EXPECT_FALSE(storedValue(kDriver, u"FriendlyName"));

  EXPECT_FALSE(RemoveOldModemEntry()) << "no port any more";
  EXPECT_FALSE(keyExists(u"ExtModems\\Pellam")) << "the whole key goes";
  EXPECT_FALSE(RemoveOldModemEntry());
}

TEST_F(RegistrationTest, RegistryTreeCopiesWithSubkeysAndReportsAFailedWrite) {
  ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, u"Source", {{u"a", u"A"}}), 0);
  // "Deeper" lies two levels down and "Sub" has no values of its own, so the copy must descend
  // through an empty level to bring the 7 across.
  ASSERT_EQ(SetRegistryDwords(HKEY_LOCAL_MACHINE, u"Source\\Sub\\Deeper", {{7, u"Seven"}}), 0);
  ASSERT_TRUE(CopyRegistryKey(HKEY_LOCAL_MACHINE, u"Source", HKEY_LOCAL_MACHINE, u"Copy"));
  EXPECT_EQ(storedValue(u"Copy", u"A"), text(u"a"));
  EXPECT_EQ(storedValue(u"Copy\\Sub\\Deeper", u"Seven"), dword(7));

  // Cleared first, so that a non-zero error afterwards comes from the failed copy. The failure
  // here is a source key that does not exist.
  SetLastError(0);
  EXPECT_FALSE(CopyRegistryKey(HKEY_LOCAL_MACHINE, u"Missing", HKEY_LOCAL_MACHINE, u"Copy2"));
  EXPECT_NE(GetLastError(), 0u);
}

// Starts each test with the jacket in the slot and a driver library on its disk, but with nothing
// registered by the test yet. A fatal failure in SetUp keeps the test body from running.
class DriverCheckTest : public JacketFixture {
 protected:
  void SetUp() override {
    insertJacket();
    mountCard(u"Velmor Disk");
    ASSERT_TRUE(writeFile(u"\\Velmor Disk\\Chanmux.dll", "driver"));
  }
  // The check's own success is expected apart from its answer; otherwise a check that failed and
  // left the flag false would pass for "up to date".
  static bool needsUpdate() {
    bool update = false;
    EXPECT_TRUE(CheckDriverVersion(&update));
    return update;
  }
};

// Goes from an empty registry to a matching state and then spoils one value at a time, so each
// answer hangs on a single difference. The order matters: every step builds on the keys and the
// file left by the one before.
TEST_F(DriverCheckTest, UpdateNeededUntilKeysAndFileMatch) {
  EXPECT_TRUE(needsUpdate()) << "nothing registered";
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM5:"), 0);
  EXPECT_TRUE(needsUpdate()) << "no driver file in \\Windows";
  // A folder that is already there serves as well, so ERROR_ALREADY_EXISTS counts as success.
  ASSERT_TRUE(CreateDirectoryW(u"\\Windows", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  // CopyFileSafely also carries over the last-write time. A file written anew with the same
  // content would have its own time and could still look out of date.
  ASSERT_TRUE(CopyFileSafely(u"\\Velmor Disk\\Chanmux.dll", u"\\Windows\\Chanmux.dll", false));
  EXPECT_FALSE(needsUpdate()) << "same keys, same file time";

  ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kDriver.c_str(), u"alaki.dll", u"Dll"), 0);
  EXPECT_TRUE(needsUpdate()) << "the driver disabled itself";
  ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kDriver.c_str(), u"CHANMUX.DLL", u"Dll"), 0);
  EXPECT_FALSE(needsUpdate()) << "the library's name in any case";
  // This text differs from the registered identity only in its letter case. That is enough to ask
  // for an update, although the library name just above may be in any case.
  ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kDriver.c_str(), u"velmor-edro_halcyon_deck_for_gsm/gprs-7c70",
                              u"DeviceID"),
            0);
  EXPECT_TRUE(needsUpdate()) << "the identity must match exactly";
}

TEST_F(DriverCheckTest, BothDriverFilesMissingFailsTheCheck) {
  // With the keys in order, only the files can make the check fail. The test never puts a copy
  // into \Windows, so deleting the one on the disk leaves neither.
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM5:"), 0);
  ASSERT_TRUE(DeleteFileW(u"\\Velmor Disk\\Chanmux.dll"));
  bool update = false;
  EXPECT_FALSE(CheckDriverVersion(&update));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Builds one running driver by hand under "Drivers\Active" and looks it up. Both look-ups return
// the entry's "Hnd" value, here 42, or 0 when no entry matches, and both ignore letter case. The
// port look-up copies the entry's "Name" and ends with ERROR_NO_MORE_ITEMS when no entry has the
// wanted identity.
TEST_F(DriverCheckTest, ActiveDriverLookUps) {
  ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\07",
                               {{u"Drivers\\PCMCIA\\Card", u"Key"},
                                {u"COM5:", u"Name"},
                                {u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70", u"PnpId"}}),
            0);
  ASSERT_EQ(SetRegistryDword(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\07", 42, u"Hnd"), 0);
  EXPECT_EQ(FindActiveByKey(u"DRIVERS\\pcmcia\\card"), 42u);
  EXPECT_EQ(FindActiveByPnpId(u"velmor-edro_halcyon_deck_for_gsm/gprs-7c70"), 42u);
  EXPECT_EQ(FindActiveByKey(u"Drivers\\BuiltIn\\RQM"), 0u);
  WCHAR name[16] = {};
  EXPECT_TRUE(FindCardPortName(kJacketPnpId, name, 16));
  EXPECT_EQ(std::u16string(name), u"COM5:");
  EXPECT_FALSE(FindCardPortName(u"Another card", name, 16));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
}

// No card port shows and no driver runs: with the jacket in the slot the
// card's key goes, so the handheld takes the card anew; with the jacket
// pulled it stays, or the jacket would never be driven again.
TEST_F(DriverCheckTest, CardKeyGoesOnlyForAJacketInTheSlot) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "jacket in the slot" : "jacket pulled");
    // SetUp put the jacket in, so the first pass pulls it and the second puts it back. The pulled
    // case runs first and must leave the key standing; the value is written again in each pass, so
    // neither depends on what the other left.
    slot(present ? "jacket" : "remove");
    ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kJacketCardKey, u"pcserial.dll", u"Dll"), 0);
    SetLastError(0);
    EXPECT_EQ(UpdateDriver(), present);
    if (!present) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
    }
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kJacketCardKey), !present);
  }
}

// The driver registered for the card but not running, its library never
// copied (the jacket was pulled in the middle of an earlier update): the
// update brings the library, or every restart would find the driver down.
TEST_F(DriverCheckTest, ARegisteredDriverWithoutItsLibraryGetsIt) {
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM5:"), 0);
  ASSERT_TRUE(CreateDirectoryW(u"\\Windows", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(UpdateDriver());
  // Opening with OPEN_EXISTING creates nothing, so a valid handle proves that the update brought
  // the library.
  HANDLE copy = CreateFileW(u"\\Windows\\Chanmux.dll", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(copy, INVALID_HANDLE_VALUE);
  CloseHandle(copy);
  // Unlike in the test before, the multiplexer is already registered here, so the card's key must
  // survive although the jacket is in the slot.
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kJacketCardKey));
  // Starts as true, so the false expected below has to come from the check itself.
  bool update = true;
  ASSERT_TRUE(CheckDriverVersion(&update));
  EXPECT_FALSE(update) << "the next run finds the driver up to date";
}

// The first install on a handheld whose jacket card still runs under the
// platform's serial driver: the update takes the card's port for the
// multiplexer and renews the driver's language file in \Windows. The old one
// cannot be deleted (access denied: here read-only, as a file in use is on
// the handheld) and is set aside; a copy an earlier update set aside, which
// the main program never started to clear, is only a leftover and makes way.
TEST(DriverUpdateTest, ALanguageFileSetAsideBeforeMakesWayForTheNextUpdate) {
  firmware::testing::FlashBench bench(firmware::testing::Route::SerialDriver);
  ASSERT_TRUE(bench.ready());
  ASSERT_NE(FindActiveByPnpId(kJacketPnpId), 0u) << "the card's port runs under the platform's driver";
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor Disk", nullptr));
  // On Windows CE the folder of a mounted storage card carries the temporary attribute as well as
  // the directory one; setting it makes this plain folder look like the jacket's disk.
  ASSERT_TRUE(SetFileAttributesW(u"\\Velmor Disk", FILE_ATTRIBUTE_TEMPORARY));
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor Disk\\en", nullptr));
  ASSERT_TRUE(writeFile(u"\\Velmor Disk\\Chanmux.dll", "driver"));
  ASSERT_TRUE(writeFile(u"\\Velmor Disk\\en\\ChanmuxLang.dll", "new texts"));
  // The three language files have different texts, so the checks can follow each one: "new texts"
  // must end up installed, "texts in use" must move to the set-aside name, and the text of the
  // earlier update must be gone.
  const std::u16string installed = u"\\Windows\\ChanmuxLang.dll", aside = u"\\Windows\\__ChanmuxLang.dllOld__";
  ASSERT_TRUE(writeFile(installed, "texts in use"));
  ASSERT_TRUE(SetFileAttributesW(installed.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(writeFile(aside, "texts of an earlier update"));

  // Cleared so that the number printed on a failure belongs to this update.
  SetLastError(0);
  EXPECT_TRUE(UpdateDriver()) << GetLastError();
  EXPECT_EQ(content(installed), "new texts");
  EXPECT_EQ(content(aside), "texts in use");
  EXPECT_EQ(content(u"\\Windows\\Chanmux.dll"), "driver");
  // The index is the number in the port's name, as with "COM7:" and 7 above, so 4 shows that the
  // card's own port was taken and not a fixed one.
  EXPECT_EQ(storedValue(kDriver, u"Index"), dword(4)) << "registered for the card's port";
  EXPECT_EQ(FindActiveByPnpId(kJacketPnpId), 0u) << "the platform's driver let the port go";
}

}  // namespace
