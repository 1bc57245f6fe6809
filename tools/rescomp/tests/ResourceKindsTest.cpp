// Version blocks, inline data and the file checks of the resource compiler.
#include <gtest/gtest.h>

#include <optional>

#include "FileChecks.h"
#include "ResourceScript.h"

namespace {

using hdk::ResourceKey;
using hdk::rescomp::parseResourceScript;

std::optional<std::string> noIncludes(const std::string&) { return std::nullopt; }

uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | (static_cast<uint32_t>(u16(b, at + 2)) << 16); }

std::u16string textAt(const std::vector<uint8_t>& b, size_t at) {
  std::u16string text;
  while (char16_t c = u16(b, at)) {
    text += c;
    at += 2;
  }
  return text;
}

// The product's reader: the first string table at byte 128, its entries from
// byte 152, each advanced by its length brought up to a multiple of 4.
std::optional<std::u16string> readString(const std::vector<uint8_t>& block, std::u16string_view key) {
  size_t tableEnd = 128 + u16(block, 128);
  for (size_t at = 152; at < tableEnd;) {
    uint16_t length = u16(block, at);
    if (length == 0) break;
    std::u16string entryKey = textAt(block, at + 6);
    size_t value = (at + 6 + (entryKey.size() + 1) * 2 + 3) & ~size_t{3};
    if (entryKey == key) {
      std::u16string text = textAt(block, value);
      EXPECT_EQ(u16(block, at + 2), text.size() + 1) << "value length of " << std::string(entryKey.begin(), entryKey.end());
      return text;
    }
    at += (length + 3u) & ~3u;
  }
  return std::nullopt;
}

const char* kVersionScript = R"(
1 VERSIONINFO
 FILEVERSION 2,1,0,17
 PRODUCTVERSION 2,1
 FILEFLAGSMASK 0x3fL
 FILEOS 0x40004L
 FILETYPE 0x2L
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "Comments", "Build 17"
      VALUE "FileVersion", "2, 1, 0, 17\0"
      VALUE "ProductName", "Halcyon Deck"
      VALUE "ProductVersion", "2.1"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
)";

TEST(ResourceKinds, VersionBlockLiesWhereItsReaderLooks) {
  std::string error;
  auto contents = parseResourceScript(kVersionScript, noIncludes, &error);
  ASSERT_TRUE(contents) << error;
  ASSERT_EQ(contents->data.size(), 1u);
  EXPECT_EQ(contents->data[0].type, ResourceKey::fromNumber(16));
  EXPECT_EQ(contents->data[0].name, ResourceKey::fromNumber(1));
  const std::vector<uint8_t>& block = contents->data[0].bytes;

  EXPECT_EQ(u16(block, 0), block.size());
  EXPECT_EQ(u16(block, 2), 52);  // the fixed information
  EXPECT_EQ(textAt(block, 6), u"VS_VERSION_INFO");
  EXPECT_EQ(u32(block, 40), 0xFEEF04BDu);
  EXPECT_EQ(u32(block, 48), 0x00020001u);  // file version 2.1
  EXPECT_EQ(u32(block, 52), 0x00000011u);  // .0.17
  EXPECT_EQ(u32(block, 56), 0x00020001u);  // product version 2.1
  EXPECT_EQ(u32(block, 60), 0u);
  EXPECT_EQ(u32(block, 64), 0x3Fu);
  EXPECT_EQ(u32(block, 72), 0x40004u);
  EXPECT_EQ(u32(block, 76), 2u);
  EXPECT_EQ(textAt(block, 98), u"StringFileInfo");
  EXPECT_EQ(textAt(block, 134), u"040904b0");

  EXPECT_EQ(readString(block, u"Comments"), u"Build 17");
  EXPECT_EQ(readString(block, u"FileVersion"), u"2, 1, 0, 17");
  EXPECT_EQ(readString(block, u"ProductName"), u"Halcyon Deck");
  EXPECT_EQ(readString(block, u"ProductVersion"), u"2.1");
  EXPECT_EQ(readString(block, u"LegalCopyright"), std::nullopt);
  EXPECT_EQ(readString(block, u"comments"), std::nullopt);  // keys compare exactly

  // The translation after the string information: a binary value of words.
  size_t stringInfoEnd = (92 + u16(block, 92) + 3u) & ~3u;
  EXPECT_EQ(textAt(block, stringInfoEnd + 6), u"VarFileInfo");
  const std::vector<uint8_t> translation = {0x09, 0x04, 0xB0, 0x04};
  EXPECT_NE(std::search(block.begin(), block.end(), translation.begin(), translation.end()), block.end());
}

TEST(ResourceKinds, InlineDataOfNamedTypes) {
  const char* script = R"(
1 VERS BEGIN 257, 257 END
3 BUTN
BEGIN
  0, 12, -1, 0x12345678L
  "ab", L"c"
END
2 LINE {}
IDI_APP ICON "app.ico"
)";
  std::string error;
  auto contents = parseResourceScript(script, noIncludes, &error);
  ASSERT_TRUE(contents) << error;
  ASSERT_EQ(contents->data.size(), 3u);
  EXPECT_EQ(contents->data[0].type, ResourceKey::fromName(u"VERS"));
  EXPECT_EQ(contents->data[0].bytes, (std::vector<uint8_t>{0x01, 0x01, 0x01, 0x01}));
  EXPECT_EQ(contents->data[1].name, ResourceKey::fromNumber(3));
  EXPECT_EQ(contents->data[1].bytes, (std::vector<uint8_t>{0, 0, 12, 0, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 'a', 'b',
                                                           'c', 0}));
  EXPECT_TRUE(contents->data[2].bytes.empty());
  ASSERT_EQ(contents->files.size(), 1u);
  EXPECT_EQ(contents->files[0].type, ResourceKey::fromNumber(14));
  EXPECT_EQ(contents->files[0].name, ResourceKey::fromName(u"IDI_APP"));
}

TEST(ResourceKinds, MistakesInDataAndVersionBlocks) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"1 VERS BEGIN 1, 2", "data without END"},
      {"1 VERS BEGIN 70000 END", "line 1: number above 65535 without L"},
      {"1 VERS BEGIN 1 END\n1 VERS \"vers.bin\"", "line 2: resource given twice"},
      {"1 VERSIONINFO\nFILEVERSION 1,2\nBEGIN\n BLOCK \"a\"\n BEGIN\nEND", "version block without END"},
      {"1 VERSIONINFO\nFILEDATE 1\nBEGIN\nEND", "line 2: unknown version option FILEDATE"},
      {"1 VERSIONINFO\nBEGIN\n ITEM \"x\"\nEND", "line 3: expected BLOCK or VALUE"},
      {"1 VERSIONINFO\nFILEVERSION 70000\nBEGIN\nEND", "line 2: version part above 65535"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseResourceScript(c.script, noIncludes, &error)) << c.script;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " gave " << error;
  }
}

std::vector<uint8_t> bmpFile(int32_t width, int32_t height, uint16_t bits, size_t pixelBytes) {
  std::vector<uint8_t> b = {'B', 'M'};
  b.resize(14 + 40 + pixelBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  return b;
}

TEST(ResourceKinds, FilesAreCheckedForTheirKind) {
  const ResourceKey bitmap = ResourceKey::fromNumber(2), icon = ResourceKey::fromNumber(14),
                    png = ResourceKey::fromName(u"PNG"), other = ResourceKey::fromName(u"CMD_MAP");
  auto sound = bmpFile(2, 2, 24, 16);  // two rows of 6 bytes padded to 8
  EXPECT_EQ(hdk::rescomp::prepareFileResource(bitmap, sound), "");
  EXPECT_EQ(sound.size(), 40u + 16u);  // the file header is gone
  EXPECT_EQ(sound[0], 40);

  std::vector<uint8_t> icoFile = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3, 4};
  const std::vector<uint8_t> pngBytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
  struct Case {
    ResourceKey type;
    std::vector<uint8_t> bytes;
    std::string error;  // empty: accepted
  } cases[] = {
      {bitmap, {'B', 'M', 0}, "not a bitmap"},
      {bitmap, bmpFile(2, 2, 24, 15), "not a sound bitmap"},   // pixels cut short
      {bitmap, bmpFile(2, 2, 7, 16), "not a sound bitmap"},    // no such depth
      {bitmap, bmpFile(-70000, 2, 24, 16), "not a sound bitmap"},
      {icon, icoFile, ""},
      {icon, std::vector<uint8_t>(icoFile.begin(), icoFile.end() - 1), "not a sound icon file"},
      {icon, {0, 0, 1, 0, 0, 0}, "not a sound icon file"},
      {png, pngBytes, ""},
      {png, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "not a PNG file"},
      {other, {1, 2, 3}, ""},
  };
  for (auto& c : cases) {
    std::string why = hdk::rescomp::prepareFileResource(c.type, c.bytes);
    if (c.error.empty()) {
      EXPECT_EQ(why, "") << c.type.number;
    } else {
      EXPECT_EQ(why.rfind(c.error, 0), 0u) << why;
    }
  }
}

}  // namespace
