// Shortcut files and special folders as item lists.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDevice.h"
#include "hdk/Device.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/shellapi.h"

namespace hdk::testing {
namespace {

class ShortcutTest : public ::testing::Test {
 protected:
  static std::string bytesOf(const char* hostRelative) {
    std::ifstream in(deviceDirectory() / "fs" / hostRelative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void writeFile(const char* hostRelative, const std::string& bytes) {
    std::ofstream(deviceDirectory() / "fs" / hostRelative, std::ios::binary) << bytes;
  }

  TempDevice device_;
};

TEST_F(ShortcutTest, RoundTripInTheHandheldsTextForm) {
  ASSERT_TRUE(CreateDirectoryW(u"\\Windows", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  WCHAR shortcut[] = u"\\Windows\\Halcyon Deck.lnk";
  WCHAR target[] = u"\"\\Program Files\\Velmor\\Halcyon Deck.exe\" -start";
  ASSERT_TRUE(SHCreateShortcut(shortcut, target));
  EXPECT_EQ(bytesOf("Windows/Halcyon Deck.lnk"), "47#\"\\Program Files\\Velmor\\Halcyon Deck.exe\" -start");

  WCHAR read[MAX_PATH];
  ASSERT_TRUE(SHGetShortcutTarget(shortcut, read, MAX_PATH));
  EXPECT_EQ(std::u16string_view(read), std::u16string_view(target));
  EXPECT_FALSE(SHGetShortcutTarget(shortcut, read, 10));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // An existing shortcut is not replaced.
  WCHAR other[] = u"\\Windows\\other.exe";
  EXPECT_FALSE(SHCreateShortcut(shortcut, other));
  ASSERT_TRUE(SHGetShortcutTarget(shortcut, read, MAX_PATH));
  EXPECT_EQ(std::u16string_view(read), std::u16string_view(target));
}

TEST_F(ShortcutTest, ShortcutsWrittenElsewhereAndBrokenOnes) {
  CreateDirectoryW(u"\\Windows", nullptr);
  struct Case {
    std::string bytes;
    const char16_t* target;  // null: refused
  } cases[] = {
      {"18#\\Windows\\calc.exe\r\n", u"\\Windows\\calc.exe"},
      {"4#\\Windows\\calc.exe", u"\\Win"},  // the count ends the target
      {"#\\Windows\\calc.exe", nullptr},
      {"18 \\Windows\\calc.exe", nullptr},
      {"0#", nullptr},
      {"12345678901#x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    writeFile("Windows/test.lnk", c.bytes);
    WCHAR read[MAX_PATH] = {};
    bool ok = SHGetShortcutTarget(u"\\Windows\\test.lnk", read, MAX_PATH);
    if (c.target) {
      EXPECT_TRUE(ok) << c.bytes;
      EXPECT_EQ(std::u16string_view(read), std::u16string_view(c.target)) << c.bytes;
    } else {
      EXPECT_FALSE(ok) << c.bytes;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.bytes;
    }
  }
  WCHAR read[MAX_PATH];
  EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\missing.lnk", read, MAX_PATH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ShortcutTest, SpecialFolderItemListNamesTheFolder) {
  const int folders[] = {CSIDL_PROGRAMS, CSIDL_STARTMENU, CSIDL_STARTUP};
  LPMALLOC allocator = nullptr;
  ASSERT_EQ(SHGetMalloc(&allocator), 0);
  for (int folder : folders) {
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, folder, &list), 0) << folder;
    WCHAR fromList[MAX_PATH], direct[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(list, fromList));
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, direct, folder, FALSE));
    EXPECT_EQ(std::u16string_view(fromList), std::u16string_view(direct));
    allocator->Free(list);
  }
  allocator->Release();
  LPITEMIDLIST none = nullptr;
  EXPECT_NE(SHGetSpecialFolderLocation(nullptr, 0x7777, &none), 0);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace hdk::testing
