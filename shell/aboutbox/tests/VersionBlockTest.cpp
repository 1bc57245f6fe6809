/*
 * Checks CVersionBlock against real version resources: the built Aboutbox.dll, read through a
 * temporary device, and the test program's own block, taken out by OwnBlock. The tests on the own
 * block rely on its fixed layout, in which byte offsets 0, 92, 128 and 152 hold the lengths of the
 * whole block, the string information, its table and the first entry. WordAt reads those lengths
 * back after a change. The last test breaks copies of the same bytes one fault at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CVersionBlock.h"
#include "TempDevice.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/resources.h"

namespace {

// A block as the resource compiler lays out version resources: strings first.
std::vector<uint8_t> OwnBlock() {
  // The null module name stands for the running test program, so the block is the one linked into
  // this executable under id 1.
  HRSRC found = FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), RT_VERSION);
  EXPECT_NE(found, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(GetModuleHandleW(nullptr), found)));
  // Copied out because the resource belongs to the loaded module, while the tests need bytes they
  // may change and resize.
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(GetModuleHandleW(nullptr), found));
}

// Low byte first: the bytes 0x34 0x12 give 0x1234. The caller keeps at + 1 inside the block.
uint16_t WordAt(const std::vector<uint8_t>& block, size_t at) {
  return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

TEST(VersionBlock, ABuiltDeliverableCarriesTheProductsVersionTexts) {
  hdk::testing::TempDevice device;
  std::filesystem::create_directories(device.path() / "fs");
  // What is copied to "fs" is then opened as "\Aboutbox.dll", so "fs" acts as the root of the
  // device.
  std::filesystem::copy_file(ABOUTBOX_PATH, device.path() / "fs" / "Aboutbox.dll");
  CVersionBlock block(u"\\Aboutbox.dll");
  ASSERT_TRUE(block.IsLoaded());
  EXPECT_EQ(block.GetProductVersion(), CString(PRODUCT_VERSION));
  EXPECT_EQ(block.GetComments(), CString(VERSION_COMMENTS));
  EXPECT_TRUE(block.GetProductName().has_value());
  EXPECT_TRUE(block.GetLegalCopyright().has_value());
  EXPECT_FALSE(block.GetString(u"comments").has_value()) << "keys compare exactly";
}

// The modules bind the screen at run time by its plain name (SMS Tools >
// Info), from the library installed on the handheld.
TEST(VersionBlock, TheInstalledLibraryGivesTheScreenByItsName) {
  hdk::testing::TempDevice device;
  std::filesystem::create_directories(device.path() / "fs" / "Windows");
  std::filesystem::copy_file(ABOUTBOX_PATH, device.path() / "fs" / "Windows" / "Aboutbox.dll");
  // The name has no folder, so the load succeeds only if the search reaches the copy under
  // Windows.
  HMODULE library = LoadLibraryW(u"Aboutbox.dll");
  ASSERT_NE(library, nullptr) << GetLastError();
  EXPECT_NE(GetProcAddressW(library, u"ShowAboutDialog"), nullptr);
  FreeLibrary(library);
}

TEST(VersionBlock, FixedVersionPartsReadAndWrite) {
  CVersionBlock block(OwnBlock());
  EXPECT_EQ(block.GetFixedFileVersion(0), 9);
  EXPECT_EQ(block.GetFixedFileVersion(1), 8);
  EXPECT_EQ(block.GetFixedFileVersion(2), 7);
  EXPECT_EQ(block.GetFixedProductVersion(3), 6);
  EXPECT_TRUE(block.SetFixedProductVersion(0, 12));
  EXPECT_EQ(block.GetFixedProductVersion(0), 12);
  EXPECT_TRUE(block.IsModified());
  EXPECT_EQ(CVersionBlock().GetFixedFileVersion(0), 0) << "no block, no fixed information";
}

// A text rewritten longer and shorter: the entries after it still read, and
// every enclosing length follows.
TEST(VersionBlock, RewrittenTextsReadBackWithTheRestOfTheBlock) {
  const char16_t* texts[] = {u"Test build, longer by a good many characters", u"T", u"", u"Test b"};
  for (const char16_t* text : texts) {
    // A fresh block for each text, so that every size is measured against the same original and
    // not against the previous rewrite.
    CVersionBlock block(OwnBlock());
    size_t before = block.GetBlock().size();
    ASSERT_TRUE(block.SetComments(text)) << std::u16string(text).size();
    EXPECT_EQ(block.GetComments(), CString(text));
    EXPECT_EQ(block.GetFileVersion(), CString(u"9.8.7.6"));
    EXPECT_EQ(block.GetProductVersion(), CString(u"9.8.7.6"));
    EXPECT_EQ(block.GetLegalCopyright(), CString(u"Velmor")) << "the last entry";
    const auto& bytes = block.GetBlock();
    EXPECT_LE(WordAt(bytes, 0), bytes.size());
    EXPECT_EQ(WordAt(bytes, 128) + 128u, static_cast<size_t>(WordAt(bytes, 92)) + 92u)
        << "the only table ends with the string information";
    // "Test build" took 11 units (22 bytes, padded to 24); the block moves by
    // whole 4-byte units of the padded values.
    int padded = static_cast<int>((std::u16string(text).size() + 1) * 2 + 3) / 4 * 4;
    // Signed, because a shorter text shrinks the block: "Test b" takes 14 bytes, padded to 16, so
    // the size changes by -8; the empty text still stores its zero, padded to 4, and gives -20.
    EXPECT_EQ(static_cast<int>(bytes.size()) - static_cast<int>(before), padded - 24);
  }
  CVersionBlock last(OwnBlock());
  ASSERT_TRUE(last.SetLegalCopyright(u"Velmor and others"));
  EXPECT_EQ(last.GetLegalCopyright(), CString(u"Velmor and others"));
  EXPECT_EQ(last.GetComments(), CString(u"Test build"));
  // Setting a key the block lacks fails; it does not add an entry.
  EXPECT_FALSE(last.SetString(u"Missing", u"x"));
}

TEST(VersionBlock, DamagedBlocksGiveNoTextsAndAreNeverReadPastTheirEnd) {
  const std::vector<uint8_t> good = OwnBlock();
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  std::vector<Case> cases;
  // Each case starts again from the good bytes, so it carries only its own fault.
  auto damaged = [&](const char* what, auto change) {
    std::vector<uint8_t> block = good;
    change(block);
    cases.push_back({what, block});
  };
  damaged("zero entry length", [](auto& b) { b[152] = b[153] = 0; });
  // 0x7FF0 is 32752 bytes, far beyond the table that holds the entry.
  damaged("entry longer than its table", [](auto& b) { b[152] = 0xF0; b[153] = 0x7F; });
  damaged("table longer than the block", [](auto& b) { b[128] = 0xFF; b[129] = 0xFF; b.resize(170); });
  // The entry starts at 152, so only its three header words and one character of its key are left.
  damaged("cut inside the first entry", [](auto& b) { b.resize(160); });
  damaged("cut before the first entry", [](auto& b) { b.resize(100); });
  // The key starts after the three header words, at 152 + 6 = 158. Filling from there to the end
  // of the entry removes the key's zero and every later one, so a search for it must stop at the
  // entry's length.
  damaged("key without its zero", [](auto& b) {
    size_t length = WordAt(b, 152);
    for (size_t i = 158; i < 152 + length; ++i) b[i] = 'A';
  });
  for (auto& c : cases) {
    // An exact-size copy: the sanitizer sees a read past the end.
    CVersionBlock block(std::vector<uint8_t>(c.block));
    EXPECT_FALSE(block.GetComments().has_value()) << c.what;
    EXPECT_FALSE(block.GetLegalCopyright().has_value()) << c.what;
    EXPECT_FALSE(block.SetComments(u"x")) << c.what;
  }
}

}  // namespace
