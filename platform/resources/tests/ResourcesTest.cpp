// Resources the test program carries in its own bundle (data/program.rc).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

namespace {

std::vector<uint8_t> resourceBytes(LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {};
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  return std::vector<uint8_t>(data, data + SizeofResource(nullptr, found));
}

TEST(VersionResource, TheFirstStringLiesAtByte152WithItsValueAfterTheKey) {
  std::vector<uint8_t> block = resourceBytes(MAKEINTRESOURCEW(1), RT_VERSION);
  ASSERT_GT(block.size(), 200u);
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); };
  EXPECT_EQ(u16(0), block.size());
  EXPECT_EQ(u16(40) | (static_cast<uint32_t>(u16(42)) << 16), 0xFEEF04BDu);
  EXPECT_EQ(u16(50), 3);  // file version 3.0.0.12: the major part
  EXPECT_EQ(u16(52), 12);
  // "Comments" (8 characters and the terminator) at 152 + 6, its value after
  // the padding to a multiple of 4: byte 176.
  EXPECT_EQ(u16(152 + 2), 9);  // "Build 12" with its terminator
  const char16_t key[] = u"Comments";
  EXPECT_EQ(std::memcmp(block.data() + 158, key, sizeof key), 0);
  const char16_t value[] = u"Build 12";
  EXPECT_EQ(std::memcmp(block.data() + 176, value, sizeof value), 0);
}

TEST(CustomResource, InlineDataKeepsItsWords) {
  EXPECT_EQ(resourceBytes(MAKEINTRESOURCEW(1), u"VERS"), (std::vector<uint8_t>{1, 1, 1, 1}));
}

}  // namespace
