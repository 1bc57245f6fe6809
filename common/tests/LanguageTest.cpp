#include <filesystem>
#include <string>

#include "JacketFixture.h"
#include "Language.h"
#include "hdk/Device.h"
#include "hdk/Text.h"
#include "win32/resources.h"

namespace {

class Language : public JacketFixture {
 protected:
  // Puts the built language file onto the jacket disk as `cePath`.
  static void placeLanguageFile(const std::u16string& cePath) {
    std::string host = hdk::toUtf8(cePath);
    for (auto& c : host) c = c == '\\' ? '/' : c;
    auto target = hdk::objectStoreRoot() / host.substr(1);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(TEST_LANGUAGE_FILE, target, std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(Language, IndexAndFolderOfEveryListedLocale) {
  struct Case {
    DWORD lcid;
    int index;
    std::u16string folder;
  } cases[] = {
      {0x0409, LANGUAGE_ENGLISH, u"en"},        {0x0809, LANGUAGE_ENGLISH, u"en"},
      {0x0407, LANGUAGE_GERMAN, u"de"},         {3079, LANGUAGE_GERMAN, u"de"},
      {0x040C, LANGUAGE_FRENCH, u"fr"},         {0x080C, LANGUAGE_FRENCH, u"fr"},
      {0x0410, LANGUAGE_ITALIAN, u"it"},        {0x040A, LANGUAGE_SPANISH, u"es"},
      {0x0C0A, LANGUAGE_SPANISH, u"es"},        {1028, LANGUAGE_CHINESE_TAIWAN, u"zhTW"},
      {2052, LANGUAGE_CHINESE_OTHER, u"zhCN"},  {0x0C04, LANGUAGE_CHINESE_OTHER, u"zhCN"},
      {0x0419, LANGUAGE_ENGLISH, u"en"},        {0x0411, LANGUAGE_ENGLISH, u"en"},
  };
  // No locale set: English.
  EXPECT_EQ(GetLanguageIndex(), LANGUAGE_ENGLISH);
  EXPECT_EQ(std::u16string(GetLanguageFolderName()), u"en");
  for (const auto& c : cases) {
    ASSERT_TRUE(hdk::settings::setLocale(c.lcid));
    EXPECT_EQ(GetLanguageIndex(), c.index) << c.lcid;
    EXPECT_EQ(std::u16string(GetLanguageFolderName()), c.folder) << c.lcid;
  }
}

TEST_F(Language, ModulePathsOnTheJacketDisk) {
  mountCard(u"Velmor Disk");
  insertJacket();
  hdk::settings::setLocale(0x0407);
  EXPECT_EQ(std::u16string(GetLanguageModulePath(LANGMOD_SMS, false)), u"\\Velmor Disk\\de\\SmsLang.dll");
  EXPECT_EQ(std::u16string(GetLanguageModulePath(LANGMOD_FIRMWARE, false)),
            u"\\Velmor Disk\\de\\HD FirmwareLang.dll");
  EXPECT_EQ(std::u16string(GetLanguageModulePath(LANGMOD_RADIOCORE, true)), u"RadioCoreLang.dll");
  EXPECT_EQ(std::u16string(GetLanguageModulePath(LANGMOD_CHANMUX, true)), u"ChanmuxLang.dll");
  EXPECT_EQ(std::u16string(GetLanguageModulePath(15, false)), u"");
  EXPECT_EQ(std::u16string(GetLanguageModulePath(-1, true)), u"");
  EXPECT_EQ(LoadLanguageModule(15, false), nullptr);
}

TEST_F(Language, LoadsTheLanguageFileAndRefusesAMissingOrCorruptOne) {
  mountCard(u"Velmor Disk");
  insertJacket();
  hdk::settings::setLocale(0x0407);
  EXPECT_EQ(LoadLanguageModule(LANGMOD_RADIOCORE, false), nullptr);  // not on the disk

  placeLanguageFile(u"\\Velmor Disk\\de\\RadioCoreLang.dll");
  HMODULE module = LoadLanguageModule(LANGMOD_RADIOCORE, false);
  ASSERT_NE(module, nullptr);
  WCHAR text[64] = {};
  EXPECT_GT(LoadStringW(module, 0, text, 64), 0);
  EXPECT_EQ(std::u16string(text), u"Halcyon Deck Telefon");
  FreeLibrary(module);

  ASSERT_TRUE(writeFile(u"\\Velmor Disk\\de\\SmsLang.dll", "not a language file"));
  EXPECT_EQ(LoadLanguageModule(LANGMOD_SMS, false), nullptr);

  // The jacket taken out: its disk is no longer asked.
  slot("remove");
  EXPECT_EQ(LoadLanguageModule(LANGMOD_RADIOCORE, false), nullptr);
}

}  // namespace
