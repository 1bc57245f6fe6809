// The installer's road on a fresh handheld: the jacket goes in, the jacket
// manager runs Autosetup.exe, which registers the multiplexer driver and
// restarts the handheld; after the restart Autosetup.exe runs again, finds
// the driver active, copies the files, makes the shortcuts and starts the
// main program. Taking the jacket out runs Autoremove.exe. Every program is a
// process of its own; the main program is a stand-in of ours under its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "DriverRegistration.h"
#include "HandheldProcess.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "ChildProcess.h"
#include "ScriptedMessageBoxes.h"
#include "SharedWindows.h"
#include "TempDevice.h"
#include "hdk/Text.h"
#include "win32/files.h"
#include "win32/shellapi.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

// A person at the handheld taps OK on the installer's restart announcements
// ("... rebooted.") as they come.
void tapRestartAnnouncements() {
  for (const auto& box : hdk::testing::messageBoxesOnScreen()) {
    if (box.text.find(u"rebooted") != std::u16string::npos) {
      EXPECT_TRUE(hdk::testing::answerMessageBox(box.text, u"OK"));
    }
  }
}

// Until `done` holds (bounded), the announcements tapped away meanwhile.
bool untilTapping(bool (*done)(), std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    tapRestartAnnouncements();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

const char kInstallerStarted[] = "jacket manager: started \\Velmor Disk\\Autosetup.exe";
const char kUninstallerStarted[] = "jacket manager: started \\Windows\\Autoremove.exe";

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

bool exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::u16string registryText(LPCWSTR key, LPCWSTR name) {
  WCHAR text[260] = {};
  return ReadRegistryString(HKEY_LOCAL_MACHINE, key, name, text, 260) ? std::u16string(text) : u"<none>";
}

class InstallRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path root = device_.path() / "fs";
    const fs::path windows = root / "Windows";
    // The platform's own folders.
    for (auto folder : {"Start Menu", "StartUp", "Help"}) fs::create_directories(windows / folder);
    for (const auto& library : split(PLATFORM_LIBRARIES, ':'))
      fs::copy_file(library, windows / fs::path(library).filename());

    // The jacket's disk as the desktop updater fills it: the built programs,
    // the driver, the GSM library, the images and the ring sound, with
    // stand-ins of ours for the main program, the applet and the about box
    // (a test that needs the real main program puts it in).
    disk_ = root / "Velmor Disk";
    const fs::path built = DELIVERABLES;
    fs::create_directories(disk_ / "en");
    for (auto name : {"Autosetup.exe", "Autoremove.exe", "Chanmux.dll", "RadioCore.dll"})
      fs::copy_file(built / name, disk_ / name);
    for (auto name : {"AutosetupLang.dll", "AutoremoveLang.dll", "ChanmuxLang.dll"})
      fs::copy_file(built / name, disk_ / "en" / name);
    fs::copy_file(STAND_IN_MAIN_PROGRAM, disk_ / "Halcyon Deck.exe");
    writeText(disk_ / "Linkpanel.cpl", "applet");
    writeText(disk_ / "Aboutbox.dll", "about box");
    writeText(disk_ / "en" / "LinkpanelcfgLang.dll", "applet texts");
    for (auto folder : {"Images", "Sounds"}) fs::copy(built / folder, disk_ / folder);
    ASSERT_TRUE(SetFileAttributesW(u"\\Velmor Disk", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY));

    // A fresh handheld drives any modem card with its own serial driver, and
    // has its own modem settings.
    ASSERT_EQ(SetRegistryStrings(HKEY_LOCAL_MACHINE, kJacketCardKey, {{u"pcserial.dll", u"Dll"}, {u"COM", u"Prefix"}}),
              0);
    ASSERT_EQ(SetRegistryDword(HKEY_LOCAL_MACHINE, kJacketCardKey, 5, u"Index"), 0);
    ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, u"Drivers\\Unimodem\\Settings", u"ATZ\r", u"Reset"), 0);
  }

  bool waitFor(const std::string& text, int times = 1) {
    bool seen = handheld_->waitForLog(text, times);
    if (!seen) ADD_FAILURE() << "never logged: " << text << "\n" << HandheldProcess::log();
    return seen;
  }

  void boot() { handheld_ = std::make_unique<HandheldProcess>(SUPERVISOR); }

  // The first run, under the platform's serial driver, announces the restart
  // the driver needs; the handheld restarts once a person taps its OK.
  bool tapTheRestartAnnouncement() {
    auto tapped = hdk::testing::answerMessageBox(u"Software was successfully updated. The system will be rebooted.",
                                                 u"OK", std::chrono::seconds(120));
    if (!tapped) ADD_FAILURE() << tapped.message() << "\n" << HandheldProcess::log();
    return tapped;
  }

  hdk::testing::TempDevice device_;
  fs::path disk_;
  std::unique_ptr<HandheldProcess> handheld_;
};

TEST_F(InstallRoadTest, InsertRestartInstallRemoveAndInsertAgain) {
  boot();
  // First run: the card still runs under the platform's serial driver.
  ASSERT_TRUE(tapTheRestartAnnouncement());
  ASSERT_TRUE(waitFor("handheld: restart 1"));
  // Second run, after the restart: the driver is active.
  ASSERT_TRUE(waitFor(kInstallerStarted, 2));
  ASSERT_TRUE(waitFor("stand-in main program: started"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 0"));
  EXPECT_EQ(HandheldProcess::countInLog("handheld: restart"), 1) << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("hostutil: PPC_REBOOT"), 1);

  EXPECT_EQ(registryText(kMultiplexerDriverKey, u"Dll"), u"Chanmux.dll");
  EXPECT_EQ(registryText(kMultiplexerDriverKey, u"Prefix"), u"COM");
  EXPECT_EQ(registryText(kJacketCardKey, u"Dll"), u"alaki.dll");
  EXPECT_EQ(registryText(kModemEntryKey, u"Port"), u"COM5:");
  EXPECT_EQ(registryText(u"Drivers\\VirtCom2", u"Key"), u"Drivers\\VirtCom2");
  EXPECT_EQ(registryText(u"Drivers\\Unimodem\\Settings", u"Reset"), u"AT\r");
  EXPECT_NE(FindActiveByKey(kMultiplexerDriverKey), 0u) << "the driver runs after the restart";
  for (auto file : {u"\\Windows\\RadioCore.dll", u"\\Windows\\Chanmux.dll", u"\\Windows\\ChanmuxLang.dll",
                    u"\\Windows\\AutoremoveLang.dll", u"\\Windows\\Autoremove.exe", u"\\Windows\\Call.2bp",
                    u"\\Windows\\HDXPhone.wav", u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe",
                    u"\\Windows\\Start Menu\\Halcyon Deck.lnk", u"\\Windows\\StartUp\\Halcyon Deck.lnk"})
    EXPECT_TRUE(exists(file)) << hdk::toUtf8(file);

  // The jacket goes: the uninstaller closes the running program and takes
  // back what the installer made.
  ASSERT_TRUE(handheld_->command("remove"));
  ASSERT_TRUE(waitFor(kUninstallerStarted));
  ASSERT_TRUE(waitFor("hostutil: PPC_UninstallCompleted 0"));
  EXPECT_EQ(HandheldProcess::countInLog("stand-in main program: closed"),
            HandheldProcess::countInLog("stand-in main program: started"))
      << "no main program left running\n" << HandheldProcess::log();
  EXPECT_FALSE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));
  EXPECT_FALSE(exists(u"\\Windows\\AutoremoveLang.dll"));
  EXPECT_EQ(registryText(u"Drivers\\Unimodem\\Settings", u"Reset"), u"ATZ\r") << "the platform's settings are back";
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Halcyon Deck for GSM/GPRS Networks"));

  // A new insertion installs again; the driver is in place, so no restart.
  ASSERT_TRUE(handheld_->command("insert"));
  ASSERT_TRUE(waitFor(kInstallerStarted, 3));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 0", 2));
  EXPECT_EQ(HandheldProcess::countInLog("handheld: restart"), 1);
  EXPECT_TRUE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));
  // Every step of the three runs went through: nothing could not be done.
  EXPECT_EQ(HandheldProcess::countInLog("could not"), 0) << HandheldProcess::log();
}

TEST_F(InstallRoadTest, JacketDiskWithoutTheGsmLibraryFailsWithoutRestart) {
  fs::remove(disk_ / "RadioCore.dll");
  boot();
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 65535"));
  EXPECT_EQ(HandheldProcess::countInLog("hostutil: PPC_REBOOT"), 0) << HandheldProcess::log();
  EXPECT_EQ(registryText(kMultiplexerDriverKey, u"Dll"), u"<none>");
  EXPECT_EQ(registryText(kJacketCardKey, u"Dll"), u"pcserial.dll") << "the card keeps the platform's driver";
  // A failed install is not recorded: the next boot tries again.
  ASSERT_TRUE(handheld_->command("restart"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 65535", 2));
}

// A counted file missing from a jacket that stays in the slot: the install
// goes on to the driver and the main program, and still reports failure.
TEST_F(InstallRoadTest, AMissingFileFailsTheInstallThatGoesOn) {
  fs::remove(disk_ / "Aboutbox.dll");
  boot();
  ASSERT_TRUE(tapTheRestartAnnouncement());
  ASSERT_TRUE(waitFor(kInstallerStarted, 2));
  ASSERT_TRUE(waitFor("stand-in main program: started"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 65535"));
  EXPECT_EQ(HandheldProcess::countInLog("hostutil: PPC_InstallCompleted 0"), 0) << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("Autosetup: Files could not be copied"), 2) << HandheldProcess::log();
  EXPECT_TRUE(exists(u"\\Windows\\RadioCore.dll")) << "the other files are copied";
}

TEST_F(InstallRoadTest, DriverThatNeverComesUpEndsTheRestartsAtTheBound) {
  // A driver file the device manager cannot load: registered, never active.
  writeText(disk_ / "Chanmux.dll", "not a driver");
  boot();
  ASSERT_TRUE(tapTheRestartAnnouncement());
  // Each run after a restart finds the driver down and asks again.
  for (unsigned i = 0; i < kSetupRestartBound; ++i) {
    ASSERT_TRUE(hdk::testing::answerMessageBox(u"The system must be rebooted.", u"OK", std::chrono::seconds(120)))
        << i << HandheldProcess::log();
  }
  ASSERT_TRUE(waitFor("Autosetup: The handheld was restarted too often in a row; no further restart"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 65535"));
  EXPECT_EQ(HandheldProcess::countInLog("handheld: restart"), static_cast<int>(kSetupRestartBound))
      << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("message box: HDX: The system must be rebooted."),
            static_cast<int>(kSetupRestartBound))
      << "asked for each restart and once more before giving up";
}

TEST_F(InstallRoadTest, InstallFromTheJacketDiskOnTheFlashChips) {
  // The disk as a FAT volume on the jacket's flash, laid out by the tool a
  // person's run uses; the main program's stand-in starts only with the GSM
  // library copied from it.
  const fs::path source = device_.path() / "jacket disk";
  fs::rename(disk_, source);
  // Bounded only against a hang: on a loaded machine laying out a handheld
  // (its registry, and every program stripped onto the volume) takes minutes.
  auto layout = hdk::testing::ChildProcess::run(HDK_LAYOUT, {"--flash", source.string()}, std::chrono::minutes(10));
  ASSERT_TRUE(layout.exited && layout.exitCode == 0) << (layout.timedOut ? "the layout tool hung" : "");
  ASSERT_FALSE(fs::exists(disk_)) << "no folder stands in for the disk";
  for (const auto& library : split(FLASH_DISK_LIBRARIES, ':'))
    fs::copy_file(library, device_.path() / "fs" / "Windows" / fs::path(library).filename());

  boot();
  const char started[] = "jacket manager: started \\Velmor DISK\\Autosetup.exe";
  ASSERT_TRUE(waitFor(started));
  ASSERT_TRUE(tapTheRestartAnnouncement());
  ASSERT_TRUE(waitFor("handheld: restart 1"));
  ASSERT_TRUE(waitFor(started, 2));
  ASSERT_TRUE(waitFor("stand-in main program: started"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 0"));
  for (auto file : {u"\\Windows\\RadioCore.dll", u"\\Windows\\ChanmuxLang.dll", u"\\Windows\\Autoremove.exe",
                    u"\\Windows\\Call.2bp", u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe"})
    EXPECT_TRUE(exists(file)) << hdk::toUtf8(file);
  EXPECT_NE(FindActiveByKey(kMultiplexerDriverKey), 0u) << "the driver copied from the flash runs";
  EXPECT_TRUE(exists(u"\\Velmor DISK\\Package.txt")) << "the software map is on the volume";

  ASSERT_TRUE(handheld_->command("remove"));
  ASSERT_TRUE(waitFor(kUninstallerStarted));
  ASSERT_TRUE(waitFor("hostutil: PPC_UninstallCompleted 0"));
  EXPECT_FALSE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));
}

// Until a window of the handheld with this class and text shows (bounded).
bool windowShows(const std::u16string& className, const std::u16string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (;;) {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.className == className && record.title == text && (record.style & WS_VISIBLE)) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST_F(InstallRoadTest, TheInstalledMainProgramComesUpWithThePinScreen) {
  // The built main program and launcher in place of the stand-ins.
  const fs::path built = DELIVERABLES;
  fs::copy_file(built / "Halcyon Deck.exe", disk_ / "Halcyon Deck.exe", fs::copy_options::overwrite_existing);
  fs::copy_file(built / "Launcher.hdm", disk_ / "Launcher.hdm");
  boot();
  ASSERT_TRUE(tapTheRestartAnnouncement());
  ASSERT_TRUE(waitFor("handheld: restart 1"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 0"));
  // The program the installer started asks for the simulated SIM's PIN.
  ASSERT_TRUE(windowShows(u"Static", u"SIM PIN")) << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("handheld: restart"), 1);

  // The jacket goes: the uninstaller closes the program.
  ASSERT_TRUE(handheld_->command("remove"));
  ASSERT_TRUE(waitFor("hostutil: PPC_UninstallCompleted 0"));
  EXPECT_EQ(FindWindowW(nullptr, u"Halcyon Deck Software"), nullptr) << "the main program was closed";
}

// The handheld runs the GSM library the installer put in \Windows, not one
// of the build: a damaged copy on the jacket's disk stops the main program
// the installer starts, with the reason on the handheld's log, and the
// install reports failure.
TEST_F(InstallRoadTest, AMainProgramWhoseInstalledGsmLibraryIsDamagedDoesNotStart) {
  const fs::path built = DELIVERABLES;
  fs::copy_file(built / "Halcyon Deck.exe", disk_ / "Halcyon Deck.exe", fs::copy_options::overwrite_existing);
  // The library cut short, as a broken copy leaves it: its header is whole.
  std::ifstream whole(built / "RadioCore.dll", std::ios::binary);
  std::string library((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  std::ofstream(disk_ / "RadioCore.dll", std::ios::binary) << library.substr(0, library.size() / 2);
  boot();
  ASSERT_TRUE(tapTheRestartAnnouncement());
  ASSERT_TRUE(waitFor("handheld: restart 1"));
  ASSERT_TRUE(waitFor("hostutil: PPC_InstallCompleted 65535"));
  // The installer's start says why; so does the start from the StartUp
  // folder made before the restart.
  EXPECT_GE(HandheldProcess::countInLog("loader: \\Program Files\\Velmor\\Phone\\Halcyon Deck.exe cannot start: "
                                        "\\Windows\\RadioCore.dll is damaged"),
            1)
      << HandheldProcess::log();
  EXPECT_EQ(HandheldProcess::countInLog("Autosetup: The main program could not be started, 0xc1."), 1);
  EXPECT_EQ(FindWindowW(nullptr, u"Halcyon Deck Software"), nullptr);
}

// The jacket pulled while the installer works: the pull lands inside the step
// whose trace the test saw (or just after it), so the assertions hold for any
// point of that step. Whatever the first run left, the jacket put back in
// installs the software, and no file the installer replaces is left cut.
struct PullPoint {
  const char* step;
  bool (*reached)();
};

bool installerStarted() { return HandheldProcess::countInLog(kInstallerStarted) > 0; }
bool filesBeingCopied() { return exists(u"\\Windows\\RadioCore.dll"); }
bool driverRegistered() { return registryText(kMultiplexerDriverKey, u"Dll") == u"Chanmux.dll"; }
bool restartAnnounced() {
  return HandheldProcess::countInLog("message box: HDX: Software was successfully updated. The system will be rebooted.") >
         0;
}

const PullPoint kPullPoints[] = {
    {"InstallerStarting", installerStarted},
    {"FilesBeingCopied", filesBeingCopied},
    {"DriverBeingRegistered", driverRegistered},
    {"RestartAnnounced", restartAnnounced},
};

class JacketPulledDuringTheInstall : public InstallRoadTest, public ::testing::WithParamInterface<PullPoint> {
 protected:
  // Until `done` holds (bounded), looking often so the pull lands in the step.
  static bool until(bool (*done)()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  static bool settled() {
    tapRestartAnnouncements();
    if (HandheldProcess::countInLog("handheld: restart") > 0) return true;
    return HandheldProcess::countInLog("hostutil: PPC_InstallCompleted") > 0 &&
           HandheldProcess::countInLog("hostutil: PPC_UninstallCompleted") > 0;
  }
  static bool setupProgramsEnded() {
    return HandheldProcess::processesNamed("Autosetup.exe").empty() &&
           HandheldProcess::processesNamed("Autoremove.exe").empty();
  }
};

TEST_P(JacketPulledDuringTheInstall, PuttingItBackInstallsTheSoftware) {
  // The jacket's disk leaves the handheld with the jacket: the sizes to
  // compare with are taken while it is in.
  std::map<std::string, uintmax_t> onTheDisk;
  for (const char* name : {"RadioCore.dll", "Chanmux.dll"}) onTheDisk[name] = fs::file_size(disk_ / name);
  boot();
  ASSERT_TRUE(until(GetParam().reached)) << HandheldProcess::log();
  ASSERT_TRUE(handheld_->command("remove"));
  // The first run ends (failed quietly, or on its way to the restart) and the
  // uninstaller the pull started has done its part.
  ASSERT_TRUE(until(settled)) << HandheldProcess::log();
  ASSERT_TRUE(until(setupProgramsEnded)) << HandheldProcess::log();
  for (const char* name : {"RadioCore.dll", "Chanmux.dll"}) {
    const fs::path installed = device_.path() / "fs" / "Windows" / name;
    if (fs::exists(installed)) {
      EXPECT_EQ(fs::file_size(installed), onTheDisk[name]) << "a copied file is whole: " << name;
    }
  }
  EXPECT_FALSE(exists(u"\\Windows\\_Autosetup_.tmp"));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kJacketCardKey)) << "the card keeps a driver for its return";

  ASSERT_TRUE(handheld_->command("insert"));
  // On a loaded machine the driver may not come up at the insertion ("not
  // ready"): the installer then restarts the handheld, within its bound.
  ASSERT_TRUE(untilTapping([] { return HandheldProcess::countInLog("hostutil: PPC_InstallCompleted 0") > 0; },
                          std::chrono::seconds(240)))
      << HandheldProcess::log();
  ASSERT_TRUE(waitFor("stand-in main program: started"));
  EXPECT_NE(FindActiveByKey(kMultiplexerDriverKey), 0u) << HandheldProcess::log();
  EXPECT_TRUE(exists(u"\\Windows\\StartUp\\Halcyon Deck.lnk"));
  EXPECT_LE(HandheldProcess::countInLog("handheld: restart"), static_cast<int>(kSetupRestartBound))
      << HandheldProcess::log();
}

INSTANTIATE_TEST_SUITE_P(EachStep, JacketPulledDuringTheInstall, ::testing::ValuesIn(kPullPoints),
                         [](const ::testing::TestParamInfo<PullPoint>& info) { return std::string(info.param.step); });

}  // namespace
