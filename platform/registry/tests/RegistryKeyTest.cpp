#include "RegistryFixture.h"

namespace {

class RegistryKey : public RegistryFixture {};

TEST_F(RegistryKey, PathsCompareWithoutCaseAndAllowSlashInNames) {
  HKEY created = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70", 0,
                            nullptr, 0, 0, nullptr, &created, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(created);

  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"DRIVERS\\pcmcia\\velmor-edro_halcyon_deck_for_gsm/gprs-7c70", 0,
                          KEY_READ, &opened),
            ERROR_SUCCESS);
  RegCloseKey(opened);

  // The '/' is part of one name: there is no key "...GSM" with a child "GPRS-7C70".
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM", 0, 0, &opened),
            ERROR_FILE_NOT_FOUND);

  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"drivers\\pcmcia", 0, nullptr, 0, 0, nullptr, &created,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  WCHAR name[64];
  DWORD chars = 64;
  ASSERT_EQ(RegEnumKeyExW(created, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  EXPECT_EQ(chars, 42u);
  RegCloseKey(created);
}

TEST_F(RegistryKey, MissingKeyLeavesANullHandle) {
  HKEY key = reinterpret_cast<HKEY>(uintptr_t{0x1234});
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nowhere", 0, 0, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Nowhere"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(uintptr_t{0x1234})), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKey, BadPathsAreRefused) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\Software", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\\\Velmor", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  const std::u16string longName = u"Software\\" + std::u16string(256, u'k');
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  // Nothing of a refused path was created.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, 0, &key), ERROR_FILE_NOT_FOUND);
  // One trailing separator is harmless.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"LogMUX\\", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryKey, EnumerationAndKeyInformation) {
  HKEY active = createKey(u"Drivers\\Active");
  for (const char16_t* n : {u"02", u"10", u"01"}) RegCloseKey(createKey(n, active));
  HKEY entry = createKey(u"01", active);
  const std::u16string text(u"COM1:\0", 6);
  ASSERT_EQ(set(entry, u"Name", REG_SZ, bytesOf(text)), ERROR_SUCCESS);
  ASSERT_EQ(set(entry, u"Key", REG_SZ, bytesOf(std::u16string(u"Drivers\\BuiltIn\\RQM\0", 20))), ERROR_SUCCESS);

  std::vector<std::u16string> names;
  WCHAR name[8];
  for (DWORD i = 0;; ++i) {
    DWORD chars = 8;
    LONG rc = RegEnumKeyExW(active, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"01", u"02", u"10"}));

  DWORD chars = 2;  // "01" needs room for its terminator
  EXPECT_EQ(RegEnumKeyExW(active, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD subKeys = 0, maxSubKey = 0, values = 9, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(active, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxName,
                             &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSubKey, 2u);
  EXPECT_EQ(values, 0u);
  ASSERT_EQ(RegQueryInfoKeyW(entry, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName,
                             &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxName, 4u);   // "Name"
  EXPECT_EQ(maxData, 40u);  // "Drivers\BuiltIn\RQM" and its terminator
  RegCloseKey(entry);
  RegCloseKey(active);
}

TEST_F(RegistryKey, DeletingAKeyTakesItsSubtreeAndInvalidatesOpenHandles) {
  HKEY root = createKey(u"Software\\Halcyon Deck for GSM/GPRS Networks");
  HKEY backup = createKey(u"UnimodemBackup\\Init", root);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(backup, u"1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);

  ASSERT_EQ(RegDeleteKeyW(root, u"unimodembackup"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(root, u"UnimodemBackup\\Init", 0, 0, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueExW(backup, u"1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(backup), ERROR_SUCCESS);

  // A key made again under the same name is a new, empty key.
  HKEY again = createKey(u"UnimodemBackup\\Init", root);
  DWORD values = 9;
  ASSERT_EQ(RegQueryInfoKeyW(again, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 0u);
  RegCloseKey(again);

  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(root);
}

}  // namespace
