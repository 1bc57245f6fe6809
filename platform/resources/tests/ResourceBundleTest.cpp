#include "hdk/ResourceBundle.h"

#include <gtest/gtest.h>

#include "hdk/ResourceBundleWriter.h"

namespace {

using hdk::ResourceBundle;
using hdk::ResourceKey;

// One raw-data resource (type 10, id 7, bytes AA BB CC) and one named type
// "PNG" with id 1, laid out by hand from the byte form in ResourceBundle.h.
const std::vector<uint8_t> kTwoResources = {
    'H', 'D', 'K', 'R', 'S', 'R', 'C', 0,  // magic
    1, 0, 0, 0,                            // version
    2, 0, 0, 0,                            // entries
    76, 0, 0, 0,                           // total size
    10, 0, 0, 0, 7, 0, 0, 0, 52, 0, 0, 0, 3, 0, 0, 0,      // RCDATA 7 at 52, 3 bytes
    56, 0, 0, 0x80, 1, 0, 0, 0, 64, 0, 0, 0, 9, 0, 0, 0,   // name at 56, id 1, at 64, 9 bytes
    0xAA, 0xBB, 0xCC, 0,                                   // data, padded
    3, 0, 'P', 0, 'N', 0, 'G', 0,                          // "PNG"
    0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'x', 0, 0, 0};

TEST(ResourceBundle, WriterProducesTheDocumentedBytes) {
  hdk::ResourceBundleWriter writer;
  ASSERT_TRUE(writer.add(ResourceKey::fromName(u"png"), ResourceKey::fromNumber(1),
                         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'x'}));
  ASSERT_TRUE(writer.add(ResourceKey::fromNumber(10), ResourceKey::fromNumber(7), {0xAA, 0xBB, 0xCC}));
  EXPECT_FALSE(writer.add(ResourceKey::fromNumber(10), ResourceKey::fromNumber(7), {}));
  EXPECT_EQ(writer.build(), kTwoResources);
}

TEST(ResourceBundle, ReadsEntriesAndFoldsNames) {
  auto bundle = ResourceBundle::parse(kTwoResources);
  ASSERT_TRUE(bundle);
  const auto* png = bundle->find(ResourceKey::fromName(u"Png"), ResourceKey::fromNumber(1));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->data.size(), 9u);
  EXPECT_EQ(png->data[1], 'P');
  EXPECT_EQ(bundle->find(ResourceKey::fromNumber(10), ResourceKey::fromNumber(8)), nullptr);
}

TEST(ResourceBundle, StringTableBlocksFollowTheHandheldLayout) {
  hdk::ResourceBundleWriter writer;
  writer.addString(17, u"ab");  // block 2, position 1
  auto bytes = writer.build();
  // entry: type 6, name 2, data at 36, 2 + (2 + 4) + 14 * 2 = 36 bytes
  const std::vector<uint8_t> expectedEntry = {6, 0, 0, 0, 2, 0, 0, 0, 36, 0, 0, 0, 36, 0, 0, 0};
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 36), expectedEntry);
  const std::vector<uint8_t> expectedBlock = {0, 0, 2, 0, 'a', 0, 'b', 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 36, bytes.begin() + 46), expectedBlock);
  auto bundle = ResourceBundle::parse(bytes);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->findString(17), std::u16string_view(u"ab"));
  EXPECT_FALSE(bundle->findString(16));  // same block, empty
  EXPECT_FALSE(bundle->findString(33));  // no block
}

TEST(ResourceBundle, RefusesCorruptBundles) {
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;  // written at `at`; empty means: cut the bundle there
  };
  const Case cases[] = {
      {"empty", 0, {}},
      {"cut header", 12, {}},
      {"cut data", 70, {}},
      {"wrong magic", 0, {'M', 'Z'}},
      {"unknown version", 8, {3}},
      {"size field disagrees", 16, {80}},
      {"entry count beyond the file", 12, {200}},
      {"data beyond the file", 28, {0xF0}},
      {"length beyond the file", 32, {0xFF, 0xFF}},
      {"name beyond the file", 36, {0x00, 0x10, 0x00, 0x80}},
      {"name length beyond the file", 56, {0xFF}},
      {"number above 16 bits", 20, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    auto bytes = kTwoResources;
    if (c.bytes.empty()) {
      bytes.resize(c.at);
    } else {
      std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
    }
    std::string error;
    EXPECT_FALSE(ResourceBundle::parse(bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(ResourceBundle, ShortStringBlockGivesNoString) {
  hdk::ResourceBundleWriter writer;
  writer.add(ResourceKey::fromNumber(6), ResourceKey::fromNumber(1), {0, 0, 50, 0, 'a', 0});
  auto bundle = ResourceBundle::parse(writer.build());
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->findString(1));
  EXPECT_FALSE(bundle->findString(15));
}

// Sets of one resource in several languages: version 2, one entry each, the
// lookup taking the asked language, its primary language, the neutral set,
// English, then any.
TEST(ResourceBundle, LanguageSetsAreWrittenAndChosen) {
  hdk::ResourceBundleWriter writer;
  const auto type = ResourceKey::fromNumber(10);
  const auto name = ResourceKey::fromNumber(7);
  ASSERT_TRUE(writer.add(type, name, {'n'}));
  ASSERT_TRUE(writer.add(type, name, {'d'}, 0x0407));
  ASSERT_FALSE(writer.add(type, name, {'x'}, 0x0407)) << "one set per language";
  ASSERT_TRUE(writer.add(type, ResourceKey::fromNumber(8), {'e'}, 0x0409));
  ASSERT_TRUE(writer.add(type, ResourceKey::fromNumber(8), {'i'}, 0x0410));
  const auto bytes = writer.build();
  EXPECT_EQ(bytes[8], 2) << "format version";
  auto bundle = ResourceBundle::parse(bytes);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->hasLanguages());
  ASSERT_EQ(bundle->entries().size(), 4u);
  struct Case {
    uint16_t language;
    char seven, eight;
  };
  for (const Case& c : {Case{0x0407, 'd', 'e'}, Case{0x0807, 'd', 'e'}, Case{0x0410, 'n', 'i'},
                        Case{0, 'n', 'e'}, Case{0x0419, 'n', 'e'}}) {
    EXPECT_EQ(bundle->find(type, name, c.language)->data[0], c.seven) << c.language;
    EXPECT_EQ(bundle->find(type, ResourceKey::fromNumber(8), c.language)->data[0], c.eight) << c.language;
  }

  auto bad = bytes;
  bad[20 + 8 + 2] = 1;  // the first entry's language above 16 bits
  std::string error;
  EXPECT_FALSE(ResourceBundle::parse(bad, &error));
  EXPECT_EQ(error, "resource language out of range");
}

}  // namespace
