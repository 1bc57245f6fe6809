#include "RegistryFixture.h"

namespace {

class RegistryValue : public RegistryFixture {};

TEST_F(RegistryValue, TextValuesKeepTheirExactByteSizes) {
  HKEY key = createKey(u"Software\\Velmor\\Halcyon Deck");
  struct Case {
    const char16_t* name;
    DWORD type;
    std::u16string text;  // stored as given, terminators included
    DWORD expectedSize;
  };
  const Case cases[] = {
      {u"Caption", REG_SZ, std::u16string(u"Phone\0", 6), 12},
      {u"Empty", REG_SZ, std::u16string(u"\0", 1), 2},
      {u"NoTerminator", REG_SZ, u"abc", 6},
      {u"IDs", REG_MULTI_SZ, std::u16string(u"COM1:\0HDX2:\0\0", 13), 26},
      {u"EmptyList", REG_MULTI_SZ, std::u16string(u"\0\0", 2), 4},
      {u"Path", REG_EXPAND_SZ, std::u16string(u"%s\\x\0", 5), 10},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(set(key, c.name, c.type, bytesOf(c.text)), ERROR_SUCCESS) << c.expectedSize;
    LONG rc;
    DWORD type = 0;
    auto stored = query(key, c.name, rc, &type);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(stored.size(), c.expectedSize);
    EXPECT_EQ(stored, bytesOf(c.text));
  }
  RegCloseKey(key);
}

TEST_F(RegistryValue, DwordAndBinaryRoundTrip) {
  HKEY key = createKey(u"Comm\\RasBook\\GPRS1", HKEY_CURRENT_USER);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"CreatedByHDC", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  std::vector<uint8_t> config(644);
  for (size_t i = 0; i < config.size(); ++i) config[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(set(key, u"HDDevCfg", REG_BINARY, config), ERROR_SUCCESS);

  DWORD value = 0, size = 4, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"CreatedByHDC", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 1u);
  LONG rc;
  EXPECT_EQ(query(key, u"HDDevCfg", rc, &type), config);
  EXPECT_EQ(type, REG_BINARY);
  RegCloseKey(key);
}

TEST_F(RegistryValue, ShortBufferGetsMoreDataAndTheNeededSize) {
  HKEY key = createKey(u"Drivers\\Active\\12");
  const std::u16string pnpId(u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70\0", 43);
  ASSERT_EQ(set(key, u"PnpId", REG_SZ, bytesOf(pnpId)), ERROR_SUCCESS);

  // Size only.
  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"PnpId", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 86u);
  EXPECT_EQ(type, REG_SZ);

  // One byte short: nothing copied, the needed size given back.
  std::vector<uint8_t> buffer(85, 0xAA);
  size = 85;
  EXPECT_EQ(RegQueryValueExW(key, u"PnpId", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 86u);

  // A larger buffer: the true size back.
  buffer.assign(200, 0);
  size = 200;
  EXPECT_EQ(RegQueryValueExW(key, u"PnpId", nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 86u);

  // A buffer without a size is refused.
  EXPECT_EQ(RegQueryValueExW(key, u"PnpId", nullptr, &type, buffer.data(), nullptr), ERROR_INVALID_PARAMETER);

  // Enumeration follows the same rule for data.
  WCHAR name[16];
  DWORD nameChars = 16;
  size = 10;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameChars, nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 86u);
  // And a name buffer without room for the terminator is too small.
  nameChars = 5;
  size = 200;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameChars, nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  nameChars = 6;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameChars, nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(nameChars, 5u);
  EXPECT_EQ(std::u16string(name), u"PnpId");
  RegCloseKey(key);
}

TEST_F(RegistryValue, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
  HKEY key = createKey(u"Drivers\\VlmDisk");
  const DWORD one = 1, two = 2;
  ASSERT_EQ(RegSetValueExW(key, u"format", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"FORMAT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(key, u"Format", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);

  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 1u);
  WCHAR name[16];
  DWORD chars = 16;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"format");

  // Latin-1 letters fold too.
  ASSERT_EQ(RegSetValueExW(key, u"\u00e9tat", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"\u00c9TAT"), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryValue, MissingValuesAndBadArguments) {
  HKEY key = createKey(u"Software\\Halcyon Deck for GSM/GPRS Networks");
  DWORD size = 4, value = 7;
  EXPECT_EQ(RegQueryValueExW(key, u"Upgrading Firmware", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"Upgrading Firmware"), ERROR_FILE_NOT_FOUND);

  const std::u16string longName(256, u'n');
  EXPECT_EQ(RegSetValueExW(key, longName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(reinterpret_cast<HKEY>(uintptr_t{0x77}), u"x", nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_HANDLE);

  // The default (unnamed) value is an ordinary value with an empty name.
  const std::u16string guid(u"{145F74E0-2D8A-4f92-BFEF-1A61EFF6B16C}\0", 39);
  ASSERT_EQ(set(key, nullptr, REG_SZ, bytesOf(guid)), ERROR_SUCCESS);
  LONG rc;
  EXPECT_EQ(query(key, u"", rc).size(), 78u);
  RegCloseKey(key);
}

}  // namespace
