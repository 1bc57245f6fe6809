#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "LanguageFileCheck.h"
#include "LanguageFileFit.h"
#include "hdk/DialogTemplate.h"
#include "hdk/MenuTemplate.h"
#include "hdk/ResourceBundleWriter.h"
#include "win32/dialogs.h"

namespace hdk::languages {
namespace {

std::optional<ResourceBundle> readBundle(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ResourceBundle::parse(std::move(bytes), error);
}

std::vector<std::pair<std::string, std::string>> builtPairs() {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::stringstream list(LANGUAGE_PAIRS);
  for (std::string pair; std::getline(list, pair, ',');) {
    const size_t bar = pair.find('|');
    if (bar != std::string::npos) pairs.emplace_back(pair.substr(0, bar), pair.substr(bar + 1));
  }
  return pairs;
}

class BuiltLanguageFile : public testing::TestWithParam<std::pair<std::string, std::string>> {};

// Runs a check over the English file and its translation, each problem a
// failure.
void checkPair(const std::pair<std::string, std::string>& paths,
               std::vector<std::string> (*check)(const ResourceBundle&, const ResourceBundle&)) {
  const auto& [englishPath, translatedPath] = paths;
  std::string error;
  auto english = readBundle(englishPath, &error);
  ASSERT_TRUE(english) << englishPath << ": " << error;
  auto translated = readBundle(translatedPath, &error);
  ASSERT_TRUE(translated) << translatedPath << ": " << error;
  for (const std::string& problem : check(*english, *translated)) ADD_FAILURE() << translatedPath << ": " << problem;
}

TEST_P(BuiltLanguageFile, LoadsAndHoldsEveryIdOfItsEnglishScript) { checkPair(GetParam(), compareLanguageFiles); }

TEST_P(BuiltLanguageFile, EveryDialogTextFitsWhereTheEnglishOneDoes) { checkPair(GetParam(), textsCutInDialogs); }

std::string pairName(const testing::TestParamInfo<std::pair<std::string, std::string>>& info) {
  std::string path = info.param.second;
  const size_t file = path.find_last_of('/');
  const size_t folder = path.find_last_of('/', file - 1);
  std::string name = path.substr(folder + 1, file - folder - 1) + "_" + path.substr(file + 1);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Carried, BuiltLanguageFile, testing::ValuesIn(builtPairs()), pairName);

// The pictures the programs name by number come with every language file
// that replaces the program's resources: the launcher's volume notice shows
// icon 3351, the main program is icon 6000.
TEST(BuiltLanguageFiles, CarryTheIconsTheProgramsName) {
  const std::pair<const char*, uint32_t> kIcons[] = {{"LauncherLang", 3351}, {"HDXLang", 6000}};
  int checked = 0;
  for (const auto& pair : builtPairs()) {
    for (const std::string& path : {pair.first, pair.second}) {
      for (const auto& [stem, icon] : kIcons) {
        if (path.find(stem) == std::string::npos) continue;
        std::string error;
        auto bundle = readBundle(path, &error);
        ASSERT_TRUE(bundle) << path << ": " << error;
        EXPECT_NE(bundle->find(ResourceKey::fromNumber(14), ResourceKey::fromNumber(icon)), nullptr)  // group icon
            << path << " has no icon " << icon;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(LanguageFileCheck, FindsFormatSpecifiersAndPlaceholdersInOrder) {
  EXPECT_EQ(formatSpecifiers(u"[Part %d of %d]"), (std::vector<std::u16string>{u"%d", u"%d"}));
  EXPECT_EQ(formatSpecifiers(u"%4.1f MB, 100%% done, %s"),
            (std::vector<std::u16string>{u"%4.1f", u"%%", u"%s"}));
  EXPECT_EQ(formatSpecifiers(u"Recipient: ^0\rResult: ^2 (^1)"),
            (std::vector<std::u16string>{u"^0", u"^2", u"^1"}));
  EXPECT_EQ(formatSpecifiers(u"%ld bytes, %I64u, 5 % off"), (std::vector<std::u16string>{u"%ld", u"%I64u"}));
}

// A translation with one fault each, against a small English file.
struct Fault {
  const char* what;
  std::u16string string7;
  std::u16string menuItem;
  std::u16string button;
  bool dropControl;
  const char* expected;
};

std::vector<uint8_t> dialogBytes(const std::u16string& button, bool dropControl) {
  DialogTemplate dialog;
  dialog.style = 0x80000000;
  dialog.caption = u"Call";
  dialog.items.push_back({0x50000000, 0, 4, 4, 60, 12, 100, u"Button", button});
  if (!dropControl) dialog.items.push_back({0x50000000, 0, 4, 20, 60, 12, 101, u"Static", u"Number"});
  return encodeDialogTemplate(dialog);
}

std::vector<uint8_t> menuBytes(const std::u16string& item) {
  MenuTemplate menu;
  menu.items.push_back({0, 40001, item, {}});
  return encodeMenuTemplate(menu);
}

ResourceBundle bundle(const std::u16string& string7, const std::u16string& menuItem, const std::u16string& button,
                      bool dropControl, bool withTable = false) {
  ResourceBundleWriter writer;
  writer.addString(7, string7);
  writer.addString(8, u"Drop");
  writer.add(ResourceKey::fromNumber(kResourceTypeMenu), ResourceKey::fromNumber(300), menuBytes(menuItem));
  writer.add(ResourceKey::fromNumber(kResourceTypeDialog), ResourceKey::fromNumber(200),
             dialogBytes(button, dropControl));
  // A table the component reads through its language file, not a text.
  if (withTable) writer.add(ResourceKey::fromName(u"CMD_MAP"), ResourceKey::fromNumber(256), {1, 2, 3});
  return *ResourceBundle::parse(writer.build());
}

TEST(LanguageFileCheck, NamesEachFaultOfATranslation) {
  const ResourceBundle english = bundle(u"Channel %d of %s", u"&Edit", u"&Call", false);
  const Fault faults[] = {
      {"sound", u"Kanal %d von %s", u"&Bearbeiten", u"&Anrufen", false, nullptr},
      {"specifiers swapped", u"%s: Kanal %d", u"&Bearbeiten", u"&Anrufen", false, "string 7: format specifiers differ"},
      {"specifier lost", u"Kanal %d", u"&Bearbeiten", u"&Anrufen", false, "string 7: format specifiers differ"},
      {"empty text", u"", u"&Bearbeiten", u"&Anrufen", false, "string 7: missing"},
      {"empty control text", u"Kanal %d von %s", u"&Bearbeiten", u"", false,
       "dialog 200 control 100: the translation is empty"},
      {"menu accelerator lost", u"Kanal %d von %s", u"Bearbeiten", u"&Anrufen", false,
       "menu 300 item 0: the accelerator key is lost"},
      {"doubled ampersand is no key", u"Kanal %d von %s", u"A && B", u"&Anrufen", false,
       "menu 300 item 0: the accelerator key is lost"},
      {"control dropped", u"Kanal %d von %s", u"&Bearbeiten", u"&Anrufen", true,
       "dialog 200: 1 controls where English has 2"},
  };
  for (const Fault& fault : faults) {
    auto problems = compareLanguageFiles(english, bundle(fault.string7, fault.menuItem, fault.button,
                                                         fault.dropControl));
    if (fault.expected == nullptr) {
      EXPECT_TRUE(problems.empty()) << fault.what << ": " << (problems.empty() ? "" : problems.front());
    } else {
      ASSERT_FALSE(problems.empty()) << fault.what;
      EXPECT_EQ(problems.front().rfind(fault.expected, 0), 0u) << fault.what << ": " << problems.front();
    }
  }
}

TEST(LanguageFileCheck, NamesMissingAndExtraResources) {
  const ResourceBundle english = bundle(u"Channel %d of %s", u"&Edit", u"&Call", false, true);
  ResourceBundleWriter writer;
  writer.addString(7, u"Kanal %d von %s");
  writer.addString(9, u"Extra");
  writer.add(ResourceKey::fromNumber(kResourceTypeDialog), ResourceKey::fromNumber(201), dialogBytes(u"&A", false));
  auto translated = ResourceBundle::parse(writer.build());
  ASSERT_TRUE(translated);
  auto problems = compareLanguageFiles(english, *translated);
  EXPECT_EQ(problems, (std::vector<std::string>{"string 8: missing", "string 9: not in the English file",
                                                "menu 300: missing", "dialog 200: missing",
                                                "resource CMD_MAP 256: missing",
                                                "dialog 201: not in the English file"}));
}

// A dialog in Tahoma 8: a 40-unit push button, a one-line 30-unit label and
// a 60-unit check box, with the texts given.
ResourceBundle fitBundle(const std::u16string& button, const std::u16string& label, const std::u16string& check) {
  DialogTemplate dialog;
  dialog.style = 0x80000000 | DS_SETFONT;
  dialog.pointSize = 8;
  dialog.fontFace = u"Tahoma";
  dialog.items.push_back({0x50000000 | BS_PUSHBUTTON, 0, 4, 4, 40, 12, 100, u"Button", button});
  dialog.items.push_back({0x50000000 | SS_LEFT, 0, 4, 20, 30, 8, 101, u"Static", label});
  dialog.items.push_back({0x50000000 | BS_AUTOCHECKBOX, 0, 4, 30, 60, 10, 102, u"Button", check});
  ResourceBundleWriter writer;
  writer.add(ResourceKey::fromNumber(kResourceTypeDialog), ResourceKey::fromNumber(200), encodeDialogTemplate(dialog));
  return *ResourceBundle::parse(writer.build());
}

TEST(LanguageFileFit, NamesTextsCutWhereTheEnglishOnesFit) {
  const ResourceBundle english = fitBundle(u"Call", u"Name:", u"Show dialog");
  struct Case {
    const char* what;
    std::u16string button, label, check;
    const char* expected;
  } cases[] = {
      {"all fit", u"&Anrufen", u"Nom :", u"Anzeigen", nullptr},
      {"button too wide", u"Zurückrufen jetzt", u"Nom :", u"Anzeigen", "dialog 200 control 100:"},
      {"label wraps past its one line", u"Anrufen", u"Nombre y apellido:", u"Anzeigen", "dialog 200 control 101:"},
      {"check box label runs out", u"Anrufen", u"Nom :", u"Fenster immer anzeigen", "dialog 200 control 102:"},
  };
  for (const Case& c : cases) {
    auto problems = textsCutInDialogs(english, fitBundle(c.button, c.label, c.check));
    if (c.expected == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems.front());
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.what;
      EXPECT_EQ(problems.front().rfind(c.expected, 0), 0u) << c.what << ": " << problems.front();
    }
  }
}

TEST(LanguageFileFit, AllowsATextCutNoFurtherThanTheEnglishOne) {
  const ResourceBundle english = fitBundle(u"Call the sender back now", u"Name:", u"Show");
  EXPECT_TRUE(textsCutInDialogs(english, fitBundle(u"Rappeler", u"Nom :", u"Voir")).empty());
  EXPECT_EQ(textsCutInDialogs(english, fitBundle(u"Rappeler l'expéditeur maintenant tout de suite", u"Nom :", u"Voir"))
                .size(),
            1u);
}

}  // namespace
}  // namespace hdk::languages
