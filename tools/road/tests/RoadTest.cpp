// The road a person walks on a fresh handheld whose jacket's disk holds no
// software: the desktop updater, a program of the desktop side joined over
// the link as `tools/hdk run --desktop` joins it, writes the jacket's
// software and the modem's firmware; the jacket put in again makes its
// installer copy the software and restart the handheld; then the PIN typed
// on the screen, the launcher, a call dialled and answered by the network, a
// message from the network in the inbox and one written and sent, a contact
// chosen from the phone book and called, a GPRS connection made in the
// connection applet and dialled through the multiplexer with its data echoed
// by the network, the main program killed and started again with its
// messages, contacts and connections kept, the diagnostics program's check
// of the software map and its report, and the jacket taken out, which
// uninstalls the software. The faults' roads boot as `tools/hdk run` boots,
// with the software laid out on the jacket's disk.
// Every program is a process of its own; the network's side goes through the
// modem's control socket. A failure names the step it came in and keeps the
// handheld's log and its last screen.
#include "FlashDisk.h"
#include "RoadFixture.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/flashdisk.h"

namespace {

using namespace roadtest;

// The roads of the tree under test, on the jacket's disk as `tools/hdk run`
// gives it to a person with this tree: the optimised tree's is the FAT volume
// on the jacket's simulated flash chips, served by Blockstore.dll; the
// sanitizer build's programs do not fit the jacket's flash, so its disk is a
// folder of the handheld, and in place of the flash disk's driver, which
// serves only that volume, the device manager loads a stand-in that keeps
// the disk's write switch.
class Road : public RoadBase {
 protected:
#if ROAD_ON_FLASH
  // Each file goes through erases of whole erase blocks at the chips' own
  // pace: the software run takes minutes.
  Road() { softwareRunBound_ = std::chrono::minutes(30); }

  // An empty volume on the chips, its driver and the platform's file system
  // in \Windows, where the device manager loads drivers from.
  void layOutEmptyJacketDisk() override {
    std::stringstream libraries(FLASH_DISK_LIBRARIES);
    for (std::string library; std::getline(libraries, library, ':');)
      fs::copy_file(library, device_.path() / "fs" / "Windows" / fs::path(library).filename());
    ASSERT_EQ(hdk::layout::layOutEmptyFlashDisk(), "");
  }

  // A program of the handheld cannot make a file on the disk.
  bool diskProtected() override { return flashDiskProtected(); }

  // A file put on the disk of the jacket taken out, as a card reader writes
  // it onto the chips. The device manager keeps a driver's library loaded
  // until the handheld restarts (the handheld's own unloads it with the
  // card), and with it the flash disk driver's cache of the chips' blocks:
  // chips changed behind it would be read through blocks it held before. So
  // the handheld restarts without the jacket first.
  void putOnTheJacketDisk(const fs::path& file, const std::u16string& name) {
    const int restarts = HandheldProcess::countInLog("handheld: restart");
    ASSERT_TRUE(handheld_->command("restart"));
    ASSERT_TRUE(handheld_->waitForLog("handheld: restart", restarts + 1, kBoot)) << HandheldProcess::log();
    ASSERT_EQ(hdk::layout::putOnFlashDisk(name, file), "");
  }

  // A file of the disk rewritten while the disk takes writes, as the
  // desktop's update writes it (its write switch lifted and put back); to
  // the handheld's own programs the disk is protected.
  bool writeOnTheJacketDisk(const std::u16string& path, const std::string& text) {
    HANDLE disk = CreateFileW(kFlashDiskDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (disk == INVALID_HANDLE_VALUE) return false;
    DWORD guard = DISK_UNPROTECT_GUARD, returned = 0;
    const bool lifted = DeviceIoControl(disk, IOCTL_DISK_UNPROTECT, &guard, sizeof guard, nullptr, 0, &returned, nullptr);
    const bool written = lifted && writeHandheldFile(path, text);
    const bool protectedAgain = DeviceIoControl(disk, IOCTL_DISK_PROTECT, nullptr, 0, nullptr, 0, &returned, nullptr);
    CloseHandle(disk);
    return written && protectedAgain;
  }
#else
  void layOutEmptyJacketDisk() override {
    fs::copy_file(DISK_DRIVER_PATH, device_.path() / "fs" / "Windows" / "WriteSwitchDisk.dll");
    HKEY disk = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\JacketDisk", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &disk, nullptr), ERROR_SUCCESS);
    const DWORD index = 1;
    RegSetValueExW(disk, u"Prefix", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"DSK"), 8);
    RegSetValueExW(disk, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"WriteSwitchDisk.dll"), 40);
    RegSetValueExW(disk, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof index);
    RegCloseKey(disk);
    ASSERT_TRUE(desktop::testing::mountJacketDisk());
  }

  bool diskProtected() override { return desktop::testing::diskWritable() == 0; }

  // The disk is on the jacket, out of the handheld: the handheld keeps its
  // folder aside meanwhile.
  void putOnTheJacketDisk(const fs::path& file, const std::u16string& name) {
    fs::copy_file(file, device_.path() / "run" / "jacket disk" / "Velmor Disk" / hdk::toUtf8(name),
                  fs::copy_options::overwrite_existing);
  }

  bool writeOnTheJacketDisk(const std::u16string& path, const std::string& text) {
    return writeHandheldFile(path, text);
  }
#endif

  // Booted as `tools/hdk run` boots, the software laid out on the jacket's
  // disk.
  void boot() { handheld_ = std::make_unique<HandheldProcess>(RUN_HANDHELD, std::vector<std::string>{BUILD_DIR}); }

  // The installer's run from the jacket's disk laid out with the software,
  // and its restart up to the PIN screen.
  void installToThePinScreen() {
    step("the jacket's installer runs and restarts the handheld");
    boot();
    ASSERT_NO_FATAL_FAILURE(waitForTheInstall());
  }
};

TEST_F(Road, AFreshHandheldFromTheDesktopUpdateToTheUninstall) {
  ASSERT_NO_FATAL_FAILURE(updateFromTheDesktop());
  ASSERT_NO_FATAL_FAILURE(installAfterTheUpdate());
  // One restart, for the driver. On a heavily loaded handheld the main
  // program that the StartUp folder started may not close within the
  // installer's 10 s, and the installer restarts once more, as it must then.
  EXPECT_EQ(HandheldProcess::countInLog("handheld: restart"),
            1 + HandheldProcess::countInLog("Autosetup: The running software could not be closed"))
      << HandheldProcess::log();
  EXPECT_TRUE(exists(u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe"));
  EXPECT_TRUE(exists(u"\\Windows\\StartUp\\Halcyon Deck.lnk"));
  EXPECT_EQ(network("sim-state"), "ok pin");
  EXPECT_TRUE(screenMatches("pin-screen.png")) << "see " << ACTUAL_DIR;

  ASSERT_NO_FATAL_FAILURE(enterPin());

  step("the launcher");
  RECT launcher{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher); }))
      << HandheldProcess::log();
  EXPECT_TRUE(screenMatches("launcher.png")) << "see " << ACTUAL_DIR;

  ASSERT_NO_FATAL_FAILURE(dial(launcher));
  // The picture while the network rings the number: once answered, the
  // display shows the call's running time.
  EXPECT_TRUE(screenMatches("call.png")) << "see " << ACTUAL_DIR;
  ASSERT_NO_FATAL_FAILURE(answer());
  ASSERT_NO_FATAL_FAILURE(hangUpAndCloseThePhone());

  ASSERT_NO_FATAL_FAILURE(receiveAMessage(launcher));

  ASSERT_NO_FATAL_FAILURE(composeAMessage());
  // The compose window covers the screen's width: nothing of the message
  // list behind it shows, and the whole screen is compared.
  EXPECT_TRUE(shelltest::screenMatches(ROAD_GOLDEN_DIR, "message.png")) << "see " << ACTUAL_DIR;
  ASSERT_NO_FATAL_FAILURE(sendTheMessage());

  step("a contact chosen from the phone book and called");
  // Saved on the handheld as the desktop's synchronisation saves it.
  ASSERT_TRUE(saveContact(u"Brown", u"Anne", u"+15550111"));
  // The launcher in front again. (The title bar shows no OK for the message
  // list once the received message's view has closed: the foreground went
  // elsewhere.)
  const HWND launcherWindow = MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar");
  ASSERT_TRUE(backTo(launcherWindow)) << HandheldProcess::log();
  // The phone book from the status strip's menu: the contact tapped in its
  // list, and Call on its menu bar.
  ASSERT_TRUE(waitUntil([] {
    shelltest::chooseFromStatusStripMenu(1);
    return shows(u"Dialog", u"Divuva Duzerevar", std::chrono::seconds(10));
  }, std::chrono::seconds(90))) << HandheldProcess::log();
  RECT contacts{};
  HWND contactList = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    contactList = MainProgramFixture::findWindow(WC_LISTVIEWW, u"Contact list", &contacts);
    return contactList && SendMessageW(contactList, LVM_GETITEMCOUNT, 0, 0) == 1;
  })) << "the list shows " << (contactList ? SendMessageW(contactList, LVM_GETITEMCOUNT, 0, 0) : -1)
      << " contacts; the store holds " << contactCount() << "\n" << HandheldProcess::log();
  ASSERT_TRUE(MainProgramFixture::tapAt(contacts.left + 40, contacts.top + 6));
  // Call (beside Clear on the menu bar) comes alive with the selection.
  ASSERT_TRUE(waitUntil([] {
    MainProgramFixture::tapMenuBar(58);
    return waitUntil([] { return network("calls").find(",0,+15550111") != std::string::npos; },
                     std::chrono::seconds(5));
  }, std::chrono::seconds(90))) << network("calls") << "\n" << HandheldProcess::log();
  // Call ends the phone book's window.
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Divuva Duzerevar") == nullptr; }));
  // The network hangs up.
  ASSERT_EQ(network("hangup " + firstCallIndex()), "ok");
  ASSERT_TRUE(waitUntil([] { return network("calls") == "ok"; })) << network("calls");
  ASSERT_TRUE(backTo(launcherWindow)) << HandheldProcess::log();

  step("a GPRS connection made in the connection applet");
  // The status strip's menu starts the control panel with the connection
  // applet.
  ASSERT_TRUE(waitUntil([] { return shelltest::chooseFromStatusStripMenu(4); }));
  // The connections page lists what can be made: "New GPRS Connection..."
  // first.
  RECT kinds{};
  const HWND settings = windowHolding(u"GPRS/GSM", WC_LISTVIEWW, u"", kinds);
  ASSERT_NE(settings, nullptr) << HandheldProcess::log();
  ASSERT_TRUE(MainProgramFixture::tapAt(kinds.left + 40, kinds.top + 6));
  // The connection's sheet at its APN page, with the name the applet offers
  // ("My GPRS Connection"); the access point name typed into the field below.
  RECT label{};
  const HWND connection = windowHolding(u"GPRS/GSM", u"Static", u"Access Point Name (APN):", label, settings);
  ASSERT_NE(connection, nullptr) << HandheldProcess::log();
  const auto fields = shownIn(connection, u"Edit", u"");
  const auto below = std::find_if(fields.begin(), fields.end(),
                                  [&](const auto& field) { return field.second.top > label.top; });
  ASSERT_NE(below, fields.end());
  const auto [apnField, apnPlace] = *below;
  ASSERT_TRUE(MainProgramFixture::tapAt(apnPlace.left + 20, (apnPlace.top + apnPlace.bottom) / 2));
  // The tap brings the sheet to the front: the keys go to its field.
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == connection; }))
      << "in front: " << GetForegroundWindow() << ", the sheet " << connection;
  const std::u16string apn = u"road.apn.example";
  ASSERT_TRUE(MainProgramFixture::type(apn));
  // Every key handled before the sheet is closed.
  ASSERT_TRUE(waitUntil([&] { return SendMessageW(apnField, WM_GETTEXTLENGTH, 0, 0) == LRESULT(apn.size()); }))
      << SendMessageW(apnField, WM_GETTEXTLENGTH, 0, 0);
  // OK in the title bar saves the connection; the settings sheet is in front
  // again, and its own OK leaves the applet.
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(waitUntil([&] { return !hdk::user::SharedWindows::find(handleOf(connection)); }));
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == settings; }))
      << "in front: " << GetForegroundWindow() << ", the settings " << settings;
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(waitUntil([&] { return !hdk::user::SharedWindows::find(handleOf(settings)); }))
      << HandheldProcess::log();
  // What the multiplexer driver reads when the platform dials the entry.
  EXPECT_TRUE(connectionStored(u"My GPRS Connection"));
  EXPECT_TRUE(exists(u"\\Windows\\prv.dat"));

  step("the GPRS connection dialled through the multiplexer, its data echoed");
  RASDIALPARAMS params{};
  params.dwSize = sizeof params;
  std::u16string_view(u"My GPRS Connection").copy(params.szEntryName, RAS_MaxEntryName);
  HRASCONN call = nullptr;
  ASSERT_EQ(RasDial(nullptr, nullptr, &params, 0, nullptr, &call), static_cast<DWORD>(ERROR_SUCCESS))
      << HandheldProcess::log();
  const HANDLE port = hdk::ras::connectionPort(call);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(networkShows("packet", " 1,road.apn.example,1")) << network("packet");
  const std::string payload = "a datagram along the road;";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port, payload.data(), static_cast<DWORD>(payload.size()), &written, nullptr));
  std::string echoed;
  EXPECT_TRUE(waitUntil([&] {
    char buffer[256];
    DWORD read = 0;
    if (ReadFile(port, buffer, sizeof buffer, &read, nullptr)) echoed.append(buffer, read);
    return echoed.find(payload) != std::string::npos;
  })) << echoed << " / " << network("packet");
  EXPECT_EQ(RasHangUp(call), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(networkShows("packet", " 1,road.apn.example,0")) << network("packet");

  step("the main program killed and started again: no message lost");
  const std::vector<pid_t> running = HandheldProcess::processesNamed("Halcyon Deck.exe");
  ASSERT_EQ(running.size(), 1u);
  ASSERT_EQ(kill(running.front(), SIGKILL), 0);
  // Started again once the killed program has ended, as the handheld sees
  // it: its windows leave the screen and its ports are let go then. (Its
  // name leaves the process list earlier, while its memory is let go, and
  // its last windows were still listed then.)
  ASSERT_TRUE(waitUntil([&] { return !hdk::user::processIsAlive(static_cast<uint32_t>(running.front())); }));
  // Started again as the Start menu's shortcut starts it.
  hdk::ResolvedPath program;
  ASSERT_EQ(hdk::resolveCePath(u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe", program), 0u);
  mainProgramAgain_ = std::make_unique<hdk::testing::ChildProcess>(program.host.string(), std::vector<std::string>{});
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher); }))
      << HandheldProcess::log();
  ASSERT_TRUE(openFromLauncher(launcher, 178, 95, u"Dialog", u"SMS")) << HandheldProcess::log();
  HWND inbox = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (inbox = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD)); }));
  EXPECT_TRUE(waitUntil([&] { return SendMessageW(inbox, LVM_GETITEMCOUNT, 0, 0) == inboxBefore_ + 1; }))
      << "the list holds " << SendMessageW(inbox, LVM_GETITEMCOUNT, 0, 0) << "; the inbox is shown: "
      << (MainProgramFixture::findWindow(u"Static", u"Inbox") != nullptr);
  EXPECT_TRUE(fileHolds(GetFilePath(FILE_INBOX), u"Meet at noon")) << "the library's inbox file keeps the message";
  EXPECT_EQ(contactCount(), 1);
  EXPECT_TRUE(connectionStored(u"My GPRS Connection"));

  step("the product information from the messages' Tools menu");
  // Tools beside New on the menu bar; Info is the first of its two rows. The
  // information library is the one installed in the program's folder; its
  // screen covers everything and a tap closes it.
  ASSERT_TRUE(smstest::tapShownMenuBar(55));
  RECT tools{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &tools) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tapAt(tools.left + 20, tools.top + 1 + (tools.bottom - tools.top - 2) / 4));
  ASSERT_TRUE(shows(u"Dialog", u"Information")) << HandheldProcess::log();
  ASSERT_TRUE(MainProgramFixture::tapAt(120, 160));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Information") == nullptr; }));

  step("the diagnostics program checks the software on the jacket and saves its report");
  // Started from the jacket disk, where the release puts it.
  ASSERT_TRUE(openFromFileExplorer({u"Velmor Disk", u"Diagnostic.exe"})) << HandheldProcess::log();
  ASSERT_TRUE(waitUntil([] { return diagnostictest::windowsTitled(u"Diagnostics").size() == 1; }))
      << HandheldProcess::log();
  const HWND diagnosticsWindow = diagnostictest::windowsTitled(u"Diagnostics")[0];
  HWND results = diagnostictest::runTests(diagnosticsWindow);
  ASSERT_NE(results, nullptr) << HandheldProcess::log();
  std::string report = diagnostictest::saveReport(results, u"road");
  EXPECT_NE(report.find("Software in flash memory is complete."), std::string::npos) << report;
  EXPECT_NE(report.find("The SIM card is present and ready."), std::string::npos) << report;
  // The modem kept the firmware the desktop wrote through the restarts.
  EXPECT_NE(report.find("\r\nFirmware: HDX " FIRMWARE_VERSION "\r\n"), std::string::npos) << report;
  EXPECT_EQ(network("firmware"), "ok HDX " FIRMWARE_VERSION);
  ASSERT_TRUE(diagnostictest::closeResults(results));
  ASSERT_TRUE(waitUntil([] { return diagnostictest::windowsTitled(u"Diagnostics").size() == 1; }));

  step("a damaged software map is reported");
  // Cut in the middle of its last name, as a write broken off leaves it.
  const std::string map = readHandheldFile(kSoftwareMap);
  ASSERT_NE(map.find("[JACKET_DIR]"), std::string::npos) << map;
  ASSERT_TRUE(writeOnTheJacketDisk(kSoftwareMap, map.substr(0, map.rfind('.'))));
  results = diagnostictest::runTests(diagnosticsWindow);
  ASSERT_NE(results, nullptr) << HandheldProcess::log();
  report = diagnostictest::saveReport(results, u"damaged");
  EXPECT_NE(report.find("Some of the files in flash memory are missing."), std::string::npos) << report;
  ASSERT_TRUE(diagnostictest::closeResults(results));

  ASSERT_NO_FATAL_FAILURE(uninstallByTakingTheJacketOut());
  // The diagnostics program ends with the main program.
  EXPECT_TRUE(waitUntil([] { return HandheldProcess::processesNamed("Diagnostic.exe").empty(); }, kBoot));
}

// The jacket pulled while its installer runs: the install ends, and the
// uninstaller takes back what was made. Put in again, the jacket installs
// from the start and the main program asks for the PIN; the contact saved
// on the handheld before is still there.
TEST_F(Road, TheJacketPulledDuringTheInstallIsInstalledAgainWhenPutBack) {
  step("the jacket pulled while its installer runs");
  boot();
  ASSERT_TRUE(handheld_->waitForLog("jacket manager: started \\Velmor Disk\\Autosetup.exe", 1, kBoot));
  ASSERT_TRUE(saveContact(u"Brown", u"Anne", u"+15550111"));
  ASSERT_TRUE(handheld_->command("remove"));
  // The install stops at the disk gone with the jacket, and the uninstaller
  // runs after it; an install that came to its restart first restarts the
  // handheld without the jacket instead. On a loaded handheld the jacket may
  // go before the installer, started from its disk, gets to run at all: it
  // ends having done nothing, as a program whose card is pulled does.
  const auto installerRan = [] { return HandheldProcess::countInLog("Autosetup: ") >= 1; };
  ASSERT_TRUE(untilTappingRestarts([&] {
    return (HandheldProcess::countInLog("hostutil: PPC_UninstallCompleted 0") >= 1 &&
            (HandheldProcess::countInLog("hostutil: PPC_InstallCompleted") >= 1 ||
             (!installerRan() && HandheldProcess::processesNamed("Autosetup.exe").empty()))) ||
           HandheldProcess::countInLog("handheld: restart") >= 1;
  })) << HandheldProcess::log();
  if (HandheldProcess::countInLog("handheld: restart") == 0 && installerRan()) {
    // Recognised by the GSM library gone from the disk, quietly, and
    // reported as failed, so that the next insertion installs again.
    EXPECT_EQ(HandheldProcess::countInLog("Autosetup: The jacket was removed during the install"), 1)
        << HandheldProcess::log();
    EXPECT_EQ(HandheldProcess::countInLog("hostutil: PPC_InstallCompleted 65535"), 1) << HandheldProcess::log();
  }
  EXPECT_TRUE(HandheldProcess::processesNamed("Halcyon Deck.exe").empty());
  EXPECT_FALSE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));

  step("the jacket put back: installed again up to the PIN screen");
  const int restarts = HandheldProcess::countInLog("handheld: restart");
  ASSERT_NO_FATAL_FAILURE(insertUpToTheInstalledPinScreen());
  EXPECT_TRUE(exists(u"\\Program Files\\Velmor\\Phone\\Halcyon Deck.exe"));
  EXPECT_TRUE(exists(u"\\Windows\\Start Menu\\Halcyon Deck.lnk"));
  // One restart at the most, and one more where the installer says why.
  EXPECT_LE(HandheldProcess::countInLog("handheld: restart"),
            restarts + 1 + HandheldProcess::countInLog("Autosetup: The running software could not be closed"))
      << HandheldProcess::log();
  EXPECT_EQ(contactCount(), 1);
  ASSERT_NO_FATAL_FAILURE(enterPin());
}

// The handheld runs what its installer put in place: a new information
// library on the jacket's disk, one whose version block is not the
// product's, is installed in the program's folder as the jacket goes in
// again, and the information screen from the messages' Tools menu shows its
// version and comments at its foot.
TEST_F(Road, TheInformationScreenShowsTheVersionOfTheLibraryInstalled) {
  ASSERT_NO_FATAL_FAILURE(installToThePinScreen());
  ASSERT_NO_FATAL_FAILURE(uninstallByTakingTheJacketOut());

  step("a new information library on the jacket's disk, installed as the jacket goes in");
  ASSERT_NO_FATAL_FAILURE(putOnTheJacketDisk(VERSIONED_ABOUTBOX, u"Aboutbox.dll"));
  ASSERT_NO_FATAL_FAILURE(insertUpToTheInstalledPinScreen());
  ASSERT_NO_FATAL_FAILURE(enterPin());

  step("the product information from the messages' Tools menu");
  RECT launcher{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher); }))
      << HandheldProcess::log();
  ASSERT_TRUE(openFromLauncher(launcher, 178, 95, u"Dialog", u"SMS")) << HandheldProcess::log();
  // Tools beside New on the menu bar; Info is the first of its two rows.
  ASSERT_TRUE(smstest::tapShownMenuBar(55));
  RECT tools{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"PopupMenu", u"", &tools) != nullptr; }));
  ASSERT_TRUE(MainProgramFixture::tapAt(tools.left + 20, tools.top + 1 + (tools.bottom - tools.top - 2) / 4));
  ASSERT_TRUE(shows(u"Dialog", u"Information")) << HandheldProcess::log();
  // The foot of the screen, where the library's version texts are drawn.
  EXPECT_TRUE(shelltest::screenMatches(ROAD_GOLDEN_DIR, "information-foot.png", {RECT{0, 0, 240, 290}}, 0))
      << "see " << ACTUAL_DIR;
  ASSERT_TRUE(MainProgramFixture::tapAt(120, 160));
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"Dialog", u"Information") == nullptr; }));
}

// The help key asks the program in front for its help: the viewer comes up
// on the installed help page at that program's topic, and OK in the title
// bar closes it, leaving the program as it was.
TEST_F(Road, TheHelpKeyOpensTheHelpOfTheProgramInFrontAtItsTopic) {
  ASSERT_NO_FATAL_FAILURE(installToThePinScreen());
  ASSERT_NO_FATAL_FAILURE(enterPin());
  RECT launcher{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher); }));
  const HWND launcherWindow = MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar");
  const auto inFront = [](const std::u16string& className, const std::u16string& title) {
    return waitUntil([&] {
      HWND window = MainProgramFixture::findWindow(className, title);
      return window && GetForegroundWindow() == window;
    });
  };
  struct Case {
    const char* window;
    std::function<bool()> open;
    const char* topic;
  };
  const Case cases[] = {
      {"the launcher", [&] { return backTo(launcherWindow); }, "Main_Contents"},
      {"the phone view",
       [&] {
         openPhone([] { shelltest::chooseFromStatusStripMenu(2); });
         return !HasFatalFailure();
       },
       "Voice"},
      {"the messages' main window",
       [&] {
         // Shown is not yet in front: the help key goes to the window in front.
         return backTo(launcherWindow) && openFromLauncher(launcher, 178, 95, u"Dialog", u"SMS") &&
                inFront(u"Dialog", u"SMS");
       },
       "SMS"},
      {"the phone book",
       [&] {
         shelltest::chooseFromStatusStripMenu(1);
         return inFront(u"Dialog", u"Divuva Duzerevar");
       },
       "Contact"},
      {"the diagnostics program",
       [&] {
         return openFromFileExplorer({u"Velmor Disk", u"Diagnostic.exe"}) &&
                waitUntil([] { return diagnostictest::windowsTitled(u"Diagnostics").size() == 1; }) &&
                waitUntil([] { return GetForegroundWindow() == diagnostictest::windowsTitled(u"Diagnostics")[0]; });
       },
       "Diagnostic"},
  };
  for (const Case& c : cases) {
    step(c.window);
    ASSERT_TRUE(c.open()) << HandheldProcess::log();
    const std::string shown = std::string("Help: shows ") + c.topic + " of \\Velmor Disk\\en\\Help\\hdx.htm";
    const int before = HandheldProcess::countInLog(shown);
    ASSERT_TRUE(hdk::input::key(VK_HELP, true));
    ASSERT_TRUE(hdk::input::key(VK_HELP, false));
    ASSERT_TRUE(waitUntil([&] { return HandheldProcess::countInLog(shown) == before + 1; })) << HandheldProcess::log();
    ASSERT_TRUE(inFront(u"HelpViewer", u"Halcyon Deck Help"));
    ASSERT_TRUE(tapTitleOk());
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HelpViewer", u"Halcyon Deck Help") == nullptr; }));
  }
  // The diagnostics program, in front again, is left by its OK.
  ASSERT_TRUE(inFront(u"Dialog", u"Diagnostics"));
  ASSERT_TRUE(tapTitleOk());
  EXPECT_TRUE(waitUntil([] { return HandheldProcess::processesNamed("Diagnostic.exe").empty(); }));

  step("the firmware tools started from the jacket disk and left");
  // The disk as `tools/hdk run` lays it out carries them (a desktop update
  // stages the firmware program and its images in \Temp only). Started by
  // hand, the firmware program finds no images beside it: it says so, and
  // the tap on OK ends it. It hid the title bar while its full screen was
  // up; the explorer's bar is back, with its Start button and ok.
  // The explorer the diagnostics program was started from is in front again;
  // its ok closes it before the Start menu opens a fresh one.
  if (const HWND left = MainProgramFixture::findWindow(u"HHListWindow", u"File Explorer")) {
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == left; })) << "in front: " << GetForegroundWindow();
    ASSERT_TRUE(tapTitleOk());
    ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HHListWindow", u"File Explorer") == nullptr; }));
  }
  ASSERT_TRUE(openFromFileExplorer({u"Velmor Disk", u"Flasher.exe"})) << HandheldProcess::log();
  EXPECT_TRUE(hdk::testing::answerMessageBox(u"Can't load the preloader from the file.", u"OK"))
      << HandheldProcess::log();
  ASSERT_TRUE(waitUntil([] { return HandheldProcess::processesNamed("Flasher.exe").empty(); }));
  const HWND explorer = MainProgramFixture::findWindow(u"HHListWindow", u"File Explorer");
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == explorer && hdk::titlebar::startButtonShown(); }))
      << "in front: " << GetForegroundWindow() << ", the explorer " << explorer;
  ASSERT_TRUE(tapTitleOk());
  ASSERT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HHListWindow", u"File Explorer") == nullptr; }));
  // The band-mode program: its Cancel leaves it, touching nothing.
  ASSERT_TRUE(openFromFileExplorer({u"Velmor Disk", u"Resetter.exe"})) << HandheldProcess::log();
  ASSERT_TRUE(tapCaption(u"Button", u"Cancel")) << HandheldProcess::log();
  ASSERT_TRUE(waitUntil([] { return HandheldProcess::processesNamed("Resetter.exe").empty(); }))
      << HandheldProcess::log();
  ASSERT_TRUE(tapTitleOk());
  EXPECT_TRUE(waitUntil([] { return MainProgramFixture::findWindow(u"HHListWindow", u"File Explorer") == nullptr; }));
}

// The modem's firmware crashes in the middle of a call: the call is gone
// from the modem, the modem restarts and its SIM asks for the PIN again,
// which the PIN screen takes; then the phone dials again.
TEST_F(Road, TheModemCrashingDuringACallEndsTheCallAndTheSimIsOpenedAgain) {
  ASSERT_NO_FATAL_FAILURE(installToThePinScreen());
  ASSERT_NO_FATAL_FAILURE(enterPin());
  RECT launcher{};
  ASSERT_TRUE(waitUntil([&] { return MainProgramFixture::findWindow(u"Dialog", u"Vevir Arurar", &launcher); }));
  ASSERT_NO_FATAL_FAILURE(dialAndAnswer(launcher));

  step("the modem crashes during the call");
  ASSERT_EQ(network("crash"), "ok");
  ASSERT_TRUE(waitUntil([] { return network("calls") == "ok"; })) << network("calls");

  step("the PIN asked again after the modem's restart");
  ASSERT_TRUE(shows(u"Static", u"SIM PIN")) << HandheldProcess::log();
  ASSERT_NO_FATAL_FAILURE(enterPin());

  step("a call dialled again after the modem's restart");
  // The phone from the status strip's menu, as a person opens it from any
  // window.
  dialFrom([] { shelltest::chooseFromStatusStripMenu(2); });
}

}  // namespace
