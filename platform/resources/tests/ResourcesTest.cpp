// Resources the test program carries in its own bundle (data/program.rc).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/errors.h"
#include "win32/resources.h"

namespace {

TEST(LoadString, CopiesStringsFromSeveralBlocks) {
  struct Case {
    UINT id;
    std::u16string text;
  };
  const Case cases[] = {{4412, u"PhoneBook"}, {4413, u"Ünïcode ✓"}, {4431, u"second block"}, {0, u"zero"}};
  for (const auto& c : cases) {
    WCHAR buffer[64];
    EXPECT_EQ(LoadStringW(nullptr, c.id, buffer, 64), static_cast<int>(c.text.size())) << c.id;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id;
  }
}

TEST(LoadString, MissingIdGivesZeroAndTheError) {
  for (UINT id : {4414u, 4430u, 9999u}) {
    WCHAR buffer[8] = u"old";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, id, buffer, 8), 0) << id;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
    EXPECT_EQ(buffer[0], 0) << id;
  }
}

TEST(LoadString, TruncatesToTheBufferLessOne) {
  WCHAR buffer[6];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(LoadStringW(nullptr, 4412, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"Phon");
  EXPECT_EQ(buffer[5], u'#');
  EXPECT_EQ(LoadStringW(nullptr, 4412, buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(LoadString, SizeZeroHandsOutThePointerAndLength) {
  const WCHAR* text = nullptr;
  int length = LoadStringW(nullptr, 4431, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(length, 12);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 12), u"second block");
}

TEST(FindResource, FindsBinaryResourcesByTypeAndId) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    std::string bytes;
  };
  const Case cases[] = {
      {MAKEINTRESOURCE(100), u"CMD_MAP", "ATD;DIAL"},
      {u"#100", u"cmd_map", "ATD;DIAL"},
      {u"ok", u"Png", "\x89PNG\r\n\x1a\nrest-of-image"},
  };
  for (const auto& c : cases) {
    HRSRC found = FindResourceW(nullptr, c.name, c.type);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(SizeofResource(nullptr, found), c.bytes.size());
    const void* data = LockResource(LoadResource(nullptr, found));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, c.bytes.data(), c.bytes.size()), 0);
  }
}

TEST(FindResource, BitmapsKeepTheirInfoHeaderOnly) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCE(120), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(SizeofResource(nullptr, found), 44u);  // 58-byte file less its 14-byte file header
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  EXPECT_EQ(data[0], 40);  // the info header's own size comes first
}

TEST(FindResource, ReportsMissingTypeAndName) {
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(101), u"CMD_MAP"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCE(100), u"GIF"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(FindResourceW(nullptr, nullptr, u"PNG"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FindResource, RefusesAResourceOfAnotherModule) {
  HRSRC made_up = reinterpret_cast<HRSRC>(&made_up);
  EXPECT_EQ(LoadResource(nullptr, made_up), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SizeofResource(nullptr, made_up), 0u);
}

}  // namespace
