// The reboot prompt's texts: the language file's when the handheld has one,
// else the driver's own. This program carries the driver's resource script.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDevice.h"
#include "driver/DriverTexts.h"
#include "hdk/Device.h"
#include "win32/resources.h"

namespace chanmux {
namespace {

class DriverTextsTest : public ::testing::Test {
 protected:
  void installLanguageFile(const char* path) {
    const auto windows = hdk::deviceDirectory() / "fs" / "Windows";
    std::filesystem::create_directories(windows);
    std::filesystem::copy_file(path, windows / "ChanmuxLang.dll");
  }

  hdk::testing::TempDevice device_;
};

TEST_F(DriverTextsTest, WithoutALanguageFileTheDriversOwnTextsServe) {
  DriverTexts texts;
  EXPECT_EQ(texts.text(DriverTexts::kCaption), u"HDX Driver");
  EXPECT_EQ(texts.text(DriverTexts::kRebootText),
            u"The system must be rebooted. Please leave the jacket inserted and click OK.");
  EXPECT_EQ(texts.text(3), u"");
}

TEST_F(DriverTextsTest, TheLanguageFileOnTheHandheldTakesPrecedence) {
  installLanguageFile(TRANSLATED_LANGUAGE_FILE);
  DriverTexts texts;
  EXPECT_EQ(texts.text(DriverTexts::kCaption), u"HDX-Treiber");
  EXPECT_EQ(texts.text(DriverTexts::kRebootText),
            u"Das System muss neu gestartet werden. Bitte die Jacke eingesetzt lassen und OK klicken.");
}

// The language file the build delivers carries both texts.
TEST_F(DriverTextsTest, TheDeliveredLanguageFileCarriesBothTexts) {
  installLanguageFile(DELIVERED_LANGUAGE_FILE);
  HMODULE language = LoadLibraryExW(u"ChanmuxLang.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(language, nullptr);
  WCHAR text[128] = {};
  EXPECT_GT(LoadStringW(language, DriverTexts::kCaption, text, 128), 0);
  EXPECT_EQ(std::u16string(text), u"HDX Driver");
  EXPECT_GT(LoadStringW(language, DriverTexts::kRebootText, text, 128), 0);
  EXPECT_EQ(std::u16string(text), u"The system must be rebooted. Please leave the jacket inserted and click OK.");
  FreeLibrary(language);
}

}  // namespace
}  // namespace chanmux
