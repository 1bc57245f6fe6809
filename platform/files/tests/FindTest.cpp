#include <algorithm>
#include <vector>

#include "FilesFixture.h"
#include "win32/flashcards.h"

namespace {

class Find : public FilesFixture {
 protected:
  // The names a search gives, in its order; empty with the error in error.
  static std::vector<std::u16string> find(const std::u16string& pattern, DWORD& error) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      names.emplace_back(data.cFileName);
    } while (FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(Find, WildcardTable) {
  for (const char16_t* name : {u"Classic.lsk", u"Blue Sky.LSK", u"classic.vsk", u"notes", u"a.b.c", u"ab",
                               u"Ring.wav"}) {
    ASSERT_TRUE(writeFile(std::u16string(u"\\Temp\\") + name, "x"));
  }
  ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\Skins", nullptr));
  using Names = std::vector<std::u16string>;
  struct Case {
    std::u16string pattern;
    Names names;  // in the order the search gives them (by name, without case)
  };
  const Case cases[] = {
      {u"\\Temp\\*.lsk", {u"Blue Sky.LSK", u"Classic.lsk"}},
      {u"\\temp\\*.LSK", {u"Blue Sky.LSK", u"Classic.lsk"}},
      {u"\\Temp\\c*.?sk", {u"Classic.lsk", u"classic.vsk"}},
      {u"\\Temp\\*.*", {u"a.b.c", u"ab", u"Blue Sky.LSK", u"Classic.lsk", u"classic.vsk", u"notes", u"Ring.wav",
                        u"Skins"}},
      {u"\\Temp\\*", {u"a.b.c", u"ab", u"Blue Sky.LSK", u"Classic.lsk", u"classic.vsk", u"notes", u"Ring.wav",
                      u"Skins"}},
      {u"\\Temp\\*.", {u"ab", u"notes", u"Skins"}},
      {u"\\Temp\\a?", {u"ab"}},
      {u"\\Temp\\a.*", {u"a.b.c"}},
      {u"\\Temp\\*.c", {u"a.b.c"}},
      {u"\\Temp\\RING.WAV", {u"Ring.wav"}},
      {u"\\Temp\\Blue Sky*", {u"Blue Sky.LSK"}},
      {u"\\Temp\\*s*y*", {u"Blue Sky.LSK"}},
  };
  for (const auto& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(find(c.pattern, error), c.names) << std::string(c.pattern.begin(), c.pattern.end());
    EXPECT_EQ(error, 0u);
  }
  DWORD error = 0;
  EXPECT_TRUE(find(u"\\Temp\\*.wma", error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(find(u"\\Nowhere\\*.*", error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Find, ReportsFoldersSizesAndAttributes) {
  ASSERT_TRUE(CreateDirectoryW(u"\\Windows\\Help", nullptr));
  ASSERT_TRUE(writeFile(u"\\Windows\\Help\\hdx.htm", "<html>"));
  ASSERT_TRUE(SetFileAttributesW(u"\\Windows\\Help\\hdx.htm", FILE_ATTRIBUTE_HIDDEN));
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"\\Windows\\*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<std::pair<std::u16string, DWORD>> seen;
  do {
    seen.emplace_back(data.cFileName, data.dwFileAttributes);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, DWORD>>{{u"Help", FILE_ATTRIBUTE_DIRECTORY},
                                                                  {u"Start Menu", FILE_ATTRIBUTE_DIRECTORY},
                                                                  {u"StartUp", FILE_ATTRIBUTE_DIRECTORY}}));
  h = FindFirstFileW(u"\\Windows\\Help\\*.htm", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 6u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(FindNextFileW(h, &data));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace

namespace {

class FlashCards : public FilesFixture {
 protected:
  static std::vector<std::u16string> cards() {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFlashCard(&data);
    if (h == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
      return names;
    }
    do {
      names.emplace_back(data.cFileName);
    } while (FindNextFlashCard(h, &data));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FlashCards, OnlyMountedRootFoldersAreCardsAndAPulledCardIsGone) {
  EXPECT_TRUE(cards().empty());
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor Disk", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\Nested Card", nullptr));
  ASSERT_TRUE(writeFile(u"\\Loose File", "x"));
  // Only the mount attribute makes a folder a card, and only at the root.
  EXPECT_TRUE(cards().empty());
  for (const char16_t* mounted : {u"\\Velmor Disk", u"\\Storage Card", u"\\Temp\\Nested Card", u"\\Loose File"}) {
    ASSERT_TRUE(SetFileAttributesW(mounted, FILE_ATTRIBUTE_TEMPORARY));
  }
  EXPECT_EQ(cards(), (std::vector<std::u16string>{u"Storage Card", u"Velmor Disk"}));

  ASSERT_TRUE(RemoveDirectoryW(u"\\Storage Card"));
  EXPECT_EQ(cards(), (std::vector<std::u16string>{u"Velmor Disk"}));
}

}  // namespace
