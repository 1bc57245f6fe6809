// The selection list's duplicate and rename rule, and the stored skin path.
#include <gtest/gtest.h>

#include "SkinEntries.h"

namespace {

SkinEntry entry(const char16_t* path, const char16_t* name, int16_t format, int16_t second) {
  return SkinEntry{path, name, LauncherSkinVersion{format, second}};
}

TEST(SkinEntries, DuplicatesAreDroppedAndNamesakesToldApart) {
  std::vector<SkinEntry> entries;
  const std::u16string jacket = u"(Halcyon Deck)", handheld = u"(eDRO internal)";
  AddSkinEntry(entries, entry(u"\\J\\Grey.lsk", u"Grey", 256, 256), jacket, handheld);
  AddSkinEntry(entries, entry(u"\\J\\Blue.lsk", u"Blue", 257, 257), jacket, handheld);
  // The same skin in the handheld's folder, named in another case.
  AddSkinEntry(entries, entry(u"\\H\\Grey.lsk", u"GREY", 256, 256), jacket, handheld);
  // Another skin that carries the name Blue.
  AddSkinEntry(entries, entry(u"\\H\\Blue.lsk", u"Blue", 257, 1), jacket, handheld);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, u"\\J\\Grey.lsk");
  EXPECT_EQ(entries[1].name, u"Blue (Halcyon Deck)");
  EXPECT_EQ(entries[2].name, u"Blue (eDRO internal)");
  EXPECT_EQ(entries[2].path, u"\\H\\Blue.lsk");
}

TEST(SkinEntries, StoredPathAndDamagedBlocks) {
  const std::u16string path = u"\\Velmor Disk\\Launcher Skins\\Blue.lsk";
  const std::vector<uint8_t> block = SkinPathBlock(path);
  EXPECT_EQ(block.size(), (path.size() + 1) * 2);
  EXPECT_EQ(SkinPathFromBlock(block.data(), block.size()), u"\\Velmor Disk\\Launcher Skins\\Blue.lsk");
  // Bytes after the zero are not part of the path.
  std::vector<uint8_t> longer = block;
  longer.insert(longer.end(), {'x', 0, 'y', 0});
  EXPECT_EQ(SkinPathFromBlock(longer.data(), longer.size()), u"\\Velmor Disk\\Launcher Skins\\Blue.lsk");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } damaged[] = {
      {"no block", {}},
      {"empty text", {0, 0}},
      {"no zero", {'A', 0, 'B', 0}},
      {"odd size without zero", {'A', 0, 'B'}},
      {"a zero cut in half", {'A', 0, 0}},
  };
  for (const Case& c : damaged) {
    EXPECT_EQ(SkinPathFromBlock(c.bytes.data(), c.bytes.size()), kDefaultSkinPath) << c.what;
  }
  EXPECT_EQ(SkinPathFromBlock(nullptr, 8), kDefaultSkinPath);
}

}  // namespace
