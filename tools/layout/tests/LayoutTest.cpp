#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "JacketHostProcess.h"
#include "Folders.h"
#include "Jacket.h"
#include "Language.h"
#include "RegistryKey.h"
#include "TempDevice.h"
#include "hdk/HandheldSettings.h"
#include "win32/files.h"

namespace {

namespace fs = std::filesystem;
using hdk::testing::ChildProcess;

class Layout : public ::testing::Test {
 protected:
  Layout() {
    EXPECT_TRUE(slot_.ready());
    deliverables_ = device_.path() / "deliverables";
    fs::create_directories(deliverables_ / "de");
    put("RadioCore.dll", "library");
    put("Chanmux.dll", "driver");
    put("Voice.hdm", "module");
    put("RadioCoreLang.dll", "english texts");
    put("de/RadioCoreLang.dll", "german texts");
  }

  void put(const std::string& name, const std::string& content) { std::ofstream(deliverables_ / name) << content; }

  ChildProcess::Outcome layOut(std::vector<std::string> args) {
    args.push_back(deliverables_.string());
    return ChildProcess::run(HDK_LAYOUT, args);
  }

  static std::u16string text(const RegistryKey& key, LPCWSTR name) {
    WCHAR value[128] = {};
    DWORD size = sizeof value - sizeof(WCHAR);
    key.getValue(name, value, size);
    return value;
  }

  hdk::testing::TempDevice device_;
  fs::path deliverables_;
  // The jacket's slot, in a device-manager process of its own.
  hdk::testing::JacketHostProcess slot_{JACKET_HOST, HOSTUTIL_PATH};
};

TEST_F(Layout, DeliverablesOnTheJacketDiskFollowTheJacketInTheSlot) {
  auto outcome = layOut({});
  ASSERT_TRUE(outcome.exited && outcome.exitCode == 0);

  EXPECT_FALSE(IsJacketPresent());
  EXPECT_EQ(std::u16string(GetFilePath(FILE_RADIOCORE)), u"\\RadioCore.dll");
  EXPECT_FALSE(FileExists());

  ASSERT_TRUE(slot_.command("jacket"));
  EXPECT_TRUE(IsJacketPresent());
  EXPECT_EQ(std::u16string(GetFilePath(FILE_RADIOCORE)), u"\\Velmor Disk\\RadioCore.dll");
  EXPECT_TRUE(FileExists());
  EXPECT_TRUE(FileExists(GetJacketFolder(u"Chanmux.dll")));
  EXPECT_TRUE(FileExists(GetJacketFolder(u"Voice.hdm")));
  EXPECT_TRUE(FileExists(GetLanguageModulePath(LANGMOD_RADIOCORE, false)));  // en
  hdk::settings::setLocale(0x0407);
  EXPECT_TRUE(FileExists(GetLanguageModulePath(LANGMOD_RADIOCORE, false)));  // de
  EXPECT_FALSE(FileExists(GetLanguageModulePath(LANGMOD_SMS, false)));
  // The software map, as the desktop update writes it: every file the
  // release carries (the English texts too, in "en") with the place the
  // installer gives it, in the release's order.
  std::ifstream mapFile(device_.path() / "fs" / "Velmor Disk" / "Package.txt", std::ios::binary);
  const std::string map((std::istreambuf_iterator<char>(mapFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(map,
            "#\r\n# Halcyon Deck Software Map\r\n#\r\n# This file is generated automatically\r\n#\r\n"
            "[JACKET_DIR]\\RadioCore.dll\r\n[WINDOWS_DIR]\\RadioCore.dll\r\n[JACKET_DIR]\\Voice.hdm\r\n"
            "[JACKET_DIR]\\Chanmux.dll\r\n[WINDOWS_DIR]\\Chanmux.dll\r\n[JACKET_DIR]\\de\\RadioCoreLang.dll\r\n"
            "[JACKET_DIR]\\en\\RadioCoreLang.dll\r\n");

  ASSERT_TRUE(slot_.command("remove"));
  EXPECT_FALSE(IsJacketPresent());
  EXPECT_EQ(std::u16string(GetJacketFolder()), u"");
}

TEST_F(Layout, FreshHandheldLeavesTheKeysToTheInstaller) {
  ASSERT_EQ(layOut({}).exitCode, 0);
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM").isOpen());
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, u"Drivers\\VirtCom").isOpen());
  RegistryKey card(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  EXPECT_EQ(text(card, u"Dll"), u"pcserial.dll") << "the card runs under the platform's serial driver";
  EXPECT_EQ(card.getDword(u"Index"), 5u);
  EXPECT_NE(GetFileAttributesW(u"\\Windows\\StartUp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Layout, InstallerKeysForTheDriverItsPortsTheCardAndTheModem) {
  ASSERT_EQ(layOut({"--installer-keys"}).exitCode, 0);
  RegistryKey rqm(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\RQM");
  EXPECT_EQ(text(rqm, u"Dll"), u"Chanmux.dll");
  EXPECT_EQ(text(rqm, u"Prefix"), u"COM");
  EXPECT_EQ(rqm.getDword(u"Index"), 5u);
  EXPECT_EQ(text(rqm, u"DeviceID"), u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  EXPECT_EQ(rqm.getDword(u"DeviceArrayIndex"), 1u);
  BYTE config[32] = {};
  DWORD size = sizeof config;
  EXPECT_EQ(rqm.getValue(u"DevConfig", config, size), 25u);
  EXPECT_EQ(config[0], 0x20);  // the default handheld's build is 11171
  EXPECT_EQ(config[13], 0x4B);

  RegistryKey modem(HKEY_LOCAL_MACHINE, u"ExtModems\\Velmor Halcyon Deck");
  EXPECT_EQ(text(modem, u"Port"), u"COM5:");
  EXPECT_EQ(text(modem, u"FriendlyName"), u"Velmor Halcyon Deck");
  EXPECT_EQ(modem.getDword(u"DeviceType"), 1u);
  RegistryKey card(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70");
  EXPECT_EQ(text(card, u"Dll"), u"alaki.dll");

  struct Port {
    const char16_t* key;
    DWORD at, gsm, gprs;
  } ports[] = {{u"Drivers\\VirtCom", 1, 1, 1}, {u"Drivers\\VirtCom2", 9, 9, 9}, {u"Drivers\\VirtCom3", 17, 41, 49}};
  for (const auto& p : ports) {
    RegistryKey key(HKEY_LOCAL_MACHINE, p.key);
    EXPECT_EQ(key.getDword(u"DLCI_AT"), p.at);
    EXPECT_EQ(key.getDword(u"DLCI_GSM"), p.gsm);
    EXPECT_EQ(key.getDword(u"DLCI_GPRS"), p.gprs);
    EXPECT_EQ(text(key, u"Key"), p.key);
  }
}

// The jacket's flash keeps programs without their debugging sections; the
// stripped copies and the whole image kept for the next layout are used while
// their sources keep their times, and made again once one is rebuilt.
TEST_F(Layout, StrippedProgramsAndTheImageAreKeptForTheNextFlashLayoutUntilTheirSourceChanges) {
  const fs::path program = deliverables_ / "hostutil.dll", kept = device_.path() / "kept";
  fs::copy_file(HOSTUTIL_PATH, program);
  const auto flashHolds = [&](const std::string& text) {
    std::ifstream in(device_.path() / "flash.img", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
  };

  ASSERT_EQ(layOut({"--flash", "--kept", kept.string()}).exitCode, 0);
  ASSERT_TRUE(fs::is_regular_file(kept / "hostutil.dll"));
  EXPECT_LT(fs::file_size(kept / "hostutil.dll"), fs::file_size(program));
  EXPECT_EQ(fs::last_write_time(kept / "hostutil.dll"), fs::last_write_time(program));
  const auto entries = [](const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  };
  EXPECT_EQ(entries(kept), 2) << "the stripped copy and the images, no copy left half made";
  EXPECT_EQ(entries(kept / "images"), 1);

  // A kept copy marked by hand shows which bytes reach the disk.
  const std::string marked = std::string("\x7f" "ELF") + "the kept copy, used again";
  std::ofstream(kept / "hostutil.dll", std::ios::binary | std::ios::trunc) << marked;
  fs::last_write_time(kept / "hostutil.dll", fs::last_write_time(program));
  ASSERT_EQ(layOut({"--flash", "--kept", kept.string()}).exitCode, 0);
  EXPECT_TRUE(flashHolds(marked));
  ASSERT_EQ(entries(kept / "images"), 1) << "the image of the last layout only";

  // The next layout of the same build copies the image kept whole: marked by
  // hand, the mark reaches the handheld's flash.
  const fs::path image = fs::directory_iterator(kept / "images")->path();
  {
    std::fstream edit(image, std::ios::binary | std::ios::in | std::ios::out);
    edit.seekp(std::streamoff(20) << 20);
    edit << "the kept image, used again";
  }
  ASSERT_EQ(layOut({"--flash", "--kept", kept.string()}).exitCode, 0);
  EXPECT_TRUE(flashHolds("the kept image, used again"));
  EXPECT_TRUE(flashHolds(marked));

  fs::last_write_time(program, fs::last_write_time(program) + std::chrono::seconds(1));
  ASSERT_EQ(layOut({"--flash", "--kept", kept.string()}).exitCode, 0);
  EXPECT_FALSE(flashHolds(marked));
  EXPECT_FALSE(flashHolds("the kept image, used again"));
  EXPECT_EQ(fs::last_write_time(kept / "hostutil.dll"), fs::last_write_time(program));
  EXPECT_LT(fs::file_size(kept / "hostutil.dll"), fs::file_size(program));
}

TEST_F(Layout, OptionsAndRefusals) {
  ASSERT_EQ(layOut({"--language", "fr"}).exitCode, 0);
  EXPECT_NE(GetFileAttributesW(u"\\Velmor Disk\\fr\\RadioCoreLang.dll"), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(ChildProcess::run(HDK_LAYOUT, {(device_.path() / "nothing-here").string()}).exitCode, 1);
  EXPECT_EQ(ChildProcess::run(HDK_LAYOUT, {"--language", "..", deliverables_.string()}).exitCode, 2);
  EXPECT_EQ(ChildProcess::run(HDK_LAYOUT, {}).exitCode, 2);
}

}  // namespace
