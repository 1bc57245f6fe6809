#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "LanguageFileCheck.h"
#include "hdk/DialogTemplate.h"
#include "hdk/MenuTemplate.h"
#include "hdk/ResourceBundleWriter.h"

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

TEST_P(BuiltLanguageFile, LoadsAndHoldsEveryIdOfItsEnglishScript) {
  const auto& [englishPath, translatedPath] = GetParam();
  std::string error;
  auto english = readBundle(englishPath, &error);
  ASSERT_TRUE(english) << englishPath << ": " << error;
  auto translated = readBundle(translatedPath, &error);
  ASSERT_TRUE(translated) << translatedPath << ": " << error;
  for (const std::string& problem : compareLanguageFiles(*english, *translated)) {
    ADD_FAILURE() << translatedPath << ": " << problem;
  }
}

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

}  // namespace
}  // namespace hdk::languages
