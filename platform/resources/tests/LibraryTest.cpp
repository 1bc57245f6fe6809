// Plug-in modules and language files loaded by file name from the handheld.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "TempDevice.h"
#include "hdk/DialogTemplate.h"
#include "hdk/HandheldSettings.h"
#include "hdk/Modules.h"
#include "win32/errors.h"
#include "win32/resources.h"

namespace fs = std::filesystem;

namespace {

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    place(TEST_MODULE_PATH, "Windows/TestModule.hdm");
    place(TEST_MODULE_PATH, "Velmor Disk/TestModule.hdm");
    place(TEST_LANGUAGE_PATH, "Velmor Disk/de/TestLang.dll");
  }

  fs::path place(const fs::path& from, const fs::path& to) {
    fs::path target = device_.path() / "fs" / to;
    fs::create_directories(target.parent_path());
    fs::copy_file(from, target, fs::copy_options::overwrite_existing);
    return target;
  }

  static std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  static std::u16string fileNameOf(HMODULE module) {
    WCHAR name[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
    return std::u16string(name, length);
  }

  hdk::testing::TempDevice device_;
};

TEST_F(Library, LoadsByFileNameCallsDecoratedEntryAndUnloads) {
  HMODULE module = LoadLibraryW(u"testmodule.HDM");
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_EQ(fileNameOf(module), u"\\Windows\\TestModule.hdm");
  EXPECT_EQ(GetModuleHandleW(u"TESTMODULE.hdm"), module);

  auto open = reinterpret_cast<void (*)()>(GetProcAddress(module, u"?openPhone@@YAXXZ"));
  auto count = reinterpret_cast<int (*)()>(GetProcAddressA(module, "?openCount@@YAHXZ"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(count, nullptr);
  open();
  open();
  EXPECT_EQ(count(), 2);
  auto plain = reinterpret_cast<int (*)()>(GetProcAddress(module, u"TestModulePlainEntry"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain(), 42);
  // The module's own idea of its instance is the handle its loader holds.
  auto own = reinterpret_cast<HMODULE (*)()>(GetProcAddress(module, u"?ownInstance@@YAPAUHINSTANCE__@@XZ"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(), module);

  WCHAR text[32];
  EXPECT_EQ(LoadStringW(module, 1, text, 32), 15);
  EXPECT_EQ(std::u16string(text), u"from the module");

  EXPECT_EQ(LoadLibraryW(u"TestModule.hdm"), module);  // a second reference
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_NE(GetProcAddress(module, u"?openPhone@@YAXXZ"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));

  EXPECT_EQ(GetProcAddress(module, u"?openPhone@@YAXXZ"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(u"TestModule.hdm"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Library, DriverLoadByCePathIgnoresCase) {
  HMODULE module = LoadDriver(u"\\velmor disk\\TESTMODULE.HDM");
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_EQ(fileNameOf(module), u"\\Velmor Disk\\TestModule.hdm");
  EXPECT_NE(module, LoadLibraryW(u"\\Windows\\TestModule.hdm")) << "another file is another module";
  FreeLibrary(GetModuleHandleW(u"\\Windows\\TestModule.hdm"));
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Library, MissingEntriesAndFilesGiveTheirErrors) {
  HMODULE module = LoadLibraryW(u"TestModule.hdm");
  ASSERT_NE(module, nullptr);
  // "malloc" is in a library the module depends on, not in the module.
  for (const char* name : {"?openSms@@YAXXZ", "malloc", ""}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddressA(module, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
  }
  FreeLibrary(module);

  EXPECT_EQ(LoadLibraryW(u"Nothing.hdm"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryW(u""), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Library, CorruptFilesAreRefused) {
  fs::path disk = device_.path() / "fs" / "Velmor Disk";
  write(disk / "Text.hdm", "just some text, not a library");
  std::string language = contents(TEST_LANGUAGE_PATH);
  write(disk / "Cut.dll", language.substr(0, language.size() - 6));
  // A library whose embedded bundle claims an unknown version.
  std::string library = contents(TEST_MODULE_PATH);
  // The magic with version 1 after it: the platform's own code holds the
  // magic alone as a constant.
  size_t bundle = library.find(std::string("HDKRSRC\0\1\0\0\0", 12));
  ASSERT_NE(bundle, std::string::npos);
  library[bundle + 8] = 9;
  write(disk / "Damaged.hdm", library);

  struct Case {
    const char16_t* path;
    DWORD error;
  };
  const Case cases[] = {{u"\\Velmor Disk\\Text.hdm", ERROR_BAD_EXE_FORMAT},
                        {u"\\Velmor Disk\\Cut.dll", ERROR_BAD_FORMAT},
                        {u"\\Velmor Disk\\Damaged.hdm", ERROR_BAD_FORMAT}};
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadDriver(c.path), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(GetModuleHandleW(u"Damaged.hdm"), nullptr) << "nothing stays loaded";
}

TEST_F(Library, LanguageFileIsReadAsData) {
  HMODULE language = LoadDriver(u"\\Velmor Disk\\de\\TestLang.dll");
  ASSERT_NE(language, nullptr) << GetLastError();
  WCHAR text[32];
  EXPECT_EQ(LoadStringW(language, 4412, text, 32), 11);
  EXPECT_EQ(std::u16string(text), u"Telefonbuch");
  EXPECT_EQ(GetProcAddress(language, u"?openPhone@@YAXXZ"), nullptr);
  EXPECT_TRUE(FreeLibrary(language));
}

// A file carrying its texts in several languages shows the set of the
// side's language: the same language in any region, else the neutral set.
TEST_F(Library, TheLanguageOfTheSideChoosesTheSet) {
  place(TEST_LANGUAGE_SETS_PATH, "Windows/SetsLang.dll");
  HMODULE sets = LoadDriver(u"\\Windows\\SetsLang.dll");
  ASSERT_NE(sets, nullptr) << GetLastError();
  struct Case {
    DWORD lcid;
    const char16_t* welcome;
    const char16_t* cancel;  // a text the set lacks comes from the neutral set
    const char16_t* caption;
  };
  const Case cases[] = {
      {0x0407, u"Willkommen", u"Abbrechen", u"Aktualisierung"},  // German (Germany)
      {0x0807, u"Willkommen", u"Abbrechen", u"Aktualisierung"},  // German (Switzerland)
      {0x040C, u"Bienvenue", u"Cancel", u"Mise à jour"},         // French
      {0x0409, u"Welcome", u"Cancel", u"Update"},                // English
      {0x0410, u"Welcome", u"Cancel", u"Update"},                // Italian: not carried
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    ASSERT_TRUE(hdk::settings::setLocale(c.lcid));
    WCHAR text[32];
    ASSERT_GT(LoadStringW(sets, 1, text, 32), 0);
    EXPECT_EQ(std::u16string(text), c.welcome);
    ASSERT_GT(LoadStringW(sets, 2, text, 32), 0);
    EXPECT_EQ(std::u16string(text), c.cancel);
    ASSERT_GT(LoadStringW(sets, 3, text, 32), 0);
    EXPECT_EQ(std::u16string(text), u"Only in English");
    HRSRC found = FindResourceW(sets, MAKEINTRESOURCEW(7), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(sets, found)));
    auto dialog = hdk::decodeDialogTemplate({bytes, SizeofResource(sets, found)});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, c.caption);
  }
  EXPECT_TRUE(FreeLibrary(sets));
}

TEST_F(Library, LibraryAsDataFileGivesResourcesButNoCode) {
  HMODULE module = LoadLibraryExW(u"\\Windows\\TestModule.hdm", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << GetLastError();
  WCHAR text[32];
  EXPECT_EQ(LoadStringW(module, 1, text, 32), 15);
  EXPECT_EQ(GetProcAddress(module, u"?openPhone@@YAXXZ"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Library, ModuleFileNameIsCutToTheBuffer) {
  HMODULE module = LoadLibraryW(u"TestModule.hdm");
  ASSERT_NE(module, nullptr);
  WCHAR name[9];
  EXPECT_EQ(GetModuleFileNameW(module, name, 9), 9u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(name), u"\\Windows");
  FreeLibrary(module);
  EXPECT_EQ(fileNameOf(nullptr), u"\\Windows\\resources_tests");
}

}  // namespace

namespace {

// A static of a program that is made before the module table, and so
// destroyed after it (as the GSM library's event receiver is), still finds
// the modules by name at exit.
TEST(ModuleTableAtExit, AStaticDestroyedAfterTheTableStillFindsModules) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no table made yet
  EXPECT_EXIT(
      {
        struct AtExit {
          ~AtExit() {
            if (GetModuleHandleW(u"nowhere.dll") != nullptr) std::_Exit(2);
          }
        };
        static AtExit atExit;
        // A shared object of the process joins the table.
        if (hdk::moduleFromAddress(&std::cout) == nullptr) std::_Exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
