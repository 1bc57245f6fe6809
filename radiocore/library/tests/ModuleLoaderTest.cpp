// The module loader: services and notifications opened in the test modules on
// the jacket disk, idle modules unloaded from the receiver window, and the
// names and files it refuses.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "Library.h"
#include "LibraryFixture.h"
#include "ModuleNotifications.h"
#include "ServiceModuleList.h"
#include "win32/errors.h"
#include "win32/modules.h"

namespace {

using Calls = std::vector<std::string>;

const std::vector<std::string> kModules = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm", "Sms.hdm",
                                           "PhoneBook.hdm", "Carrierset.hdm", "Extra.hdm"};

class ModuleLoader : public LibraryFixture {
 protected:
  void SetUp() override {
    hostJacket();
    mountJacketDisk(kModules);
    ASSERT_TRUE(EventReceiver::get().create().isOk());
    // A running device opens services at once.
    DeviceImpl::get()->setStatus(DeviceImpl::cRunning);
  }
  void TearDown() override {
    ServiceModuleList::get().unloadAll(ServiceModuleList::cAll);
    pumpFor(20);
  }
  static bool loaded(const char16_t* file) { return ServiceModuleList::get().find(file) != nullptr; }
};

TEST_F(ModuleLoader, AServiceModuleLoadsOnceAndItsEntriesAreCalled) {
  ASSERT_TRUE(GSM::executeService(GSM::cCallBarring).isOk());
  ASSERT_TRUE(GSM::executeService(GSM::cOperatorSelection).isOk());
  EXPECT_EQ(moduleCalls(), (Calls{"Carrierset.hdm initModule", "Carrierset.hdm openCallBarring",
                                  "Carrierset.hdm openOperatorSelection"}));
  EXPECT_EQ(ServiceModuleList::get().count(), 1);
  // The sheet shows the operator page, so only that service counts as shown.
  EXPECT_TRUE(GSM::serviceLoaded(GSM::cOperatorSelection));
  EXPECT_FALSE(GSM::serviceLoaded(GSM::cCallForwarding));
  EXPECT_FALSE(GSM::serviceLoaded(GSM::cPhone));
}

TEST_F(ModuleLoader, AnIdleModuleIsUnloadedFromTheReceiverWindowAfterItsOwnCallReturned) {
  ASSERT_TRUE(GSM::executeService(GSM::cPhone).isOk());
  HMODULE library = ServiceModuleList::get().find(u"Voice.hdm")->getLibrary();
  auto close = reinterpret_cast<void (*)()>(GetProcAddress(library, "?closeLastWindow@@YAXXZ"));
  ASSERT_NE(close, nullptr);
  close();
  // The module's call returned with the module still there.
  EXPECT_EQ(moduleCalls(), (Calls{"Voice.hdm initModule", "Voice.hdm openPhone", "Voice.hdm closed"}));
  EXPECT_TRUE(loaded(u"Voice.hdm"));
  ASSERT_TRUE(pumpUntil([] { return GetModuleHandleW(u"Voice.hdm") == nullptr; }));
  EXPECT_FALSE(loaded(u"Voice.hdm"));
  EXPECT_EQ(moduleCalls().back(), "Voice.hdm exitModule");
  // Asking about a module that is not loaded loads nothing.
  GSM::moduleIdle(nullptr);
  EXPECT_EQ(ServiceModuleList::get().count(), 0);
}

TEST_F(ModuleLoader, AModuleMadeBusyAgainBeforeTheUnloadStays) {
  ASSERT_TRUE(GSM::executeService(GSM::cCallForwarding).isOk());
  HMODULE library = ServiceModuleList::get().find(u"Carrierset.hdm")->getLibrary();
  reinterpret_cast<void (*)()>(GetProcAddress(library, "?closeLastWindow@@YAXXZ"))();
  // Asking which page shows does not make it busy; opening a page does.
  EXPECT_TRUE(GSM::serviceLoaded(GSM::cCallForwarding));
  EXPECT_TRUE(ServiceModuleList::get().find(u"Carrierset.hdm")->isIdle());
  ASSERT_TRUE(GSM::executeService(GSM::cCallBarring).isOk());
  pumpFor(50);
  EXPECT_TRUE(loaded(u"Carrierset.hdm"));
}

TEST_F(ModuleLoader, MessagesAreOfferedToTheBusyModulesThatTakeThem) {
  ASSERT_TRUE(GSM::executeService(GSM::cPhone).isOk());  // no message entry
  MSG own{};
  own.message = 0x8123;
  MSG other{};
  other.message = 0x8124;
  EXPECT_FALSE(GSM::preTranslateMessage(&own));
  ASSERT_TRUE(GSM::launch(u"").isOk());
  EXPECT_TRUE(GSM::preTranslateMessage(&own));
  EXPECT_FALSE(GSM::preTranslateMessage(&other));
  // An idle launcher is asked no more.
  HMODULE launcher = ServiceModuleList::get().find(u"Launcher.hdm")->getLibrary();
  reinterpret_cast<void (*)()>(GetProcAddress(launcher, "?closeLastWindow@@YAXXZ"))();
  EXPECT_FALSE(GSM::preTranslateMessage(&own));
}

TEST_F(ModuleLoader, LaunchOpensTheServiceOfTheCommandLine) {
  struct Case {
    const char16_t* line;
    const char* call;
  };
  for (const Case& c : {Case{u"", "Launcher.hdm openLauncher"}, Case{nullptr, "Launcher.hdm openLauncher"},
                        Case{u"voice.HDM", "Voice.hdm openPhone"}, Case{u"SMS.hdm", "Sms.hdm openSms"},
                        Case{u"PhoneBook.hdm", "PhoneBook.hdm openPhoneBook"},
                        Case{u"Statusstrip.hdm", "Statusstrip.hdm openStatusstrip"},
                        // Another module: loaded and opened, without an initModule of its own.
                        Case{u"Extra.hdm", "Extra.hdm open"}}) {
    clearModuleCalls();
    ASSERT_TRUE(GSM::launch(c.line).isOk());
    ASSERT_FALSE(moduleCalls().empty());
    EXPECT_EQ(moduleCalls().back(), c.call);
  }
}

TEST_F(ModuleLoader, ACommandLineOutsideTheJacketDiskLoadsNothing) {
  for (const char16_t* line : {u"..\\Extra.hdm", u"\\Windows\\hostutil.dll", u"\\Velmor Disk\\Extra.hdm",
                               u"sub/Extra.hdm", u".."}) {
    const GSM::Result result = GSM::launch(line);
    EXPECT_EQ(result.source(), GSM::Result::cSystemError);
    EXPECT_EQ(result.errorCode(), static_cast<DWORD>(ERROR_INVALID_NAME));
  }
  EXPECT_EQ(ServiceModuleList::get().count(), 0);
  EXPECT_TRUE(moduleCalls().empty());
}

TEST_F(ModuleLoader, BadModulesAreRefusedWithTheLoadersErrorAndLeaveNothingLoaded) {
  // Not a library at all.
  std::filesystem::path disk = device_.path() / "fs" / "Velmor Disk";
  { std::ofstream(disk / "Broken.hdm") << "not a module"; }
  GSM::Result broken = GSM::launch(u"Broken.hdm");
  EXPECT_EQ(broken.functionCode(), 4101);
  EXPECT_EQ(broken.source(), GSM::Result::cSystemError);
  EXPECT_EQ(broken.errorCode(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  EXPECT_FALSE(std::u16string(broken.getErrorMessage()).empty());

  // Missing on the disk.
  EXPECT_EQ(GSM::launch(u"Missing.hdm").errorCode(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // A library without the service's entry is unloaded again.
  std::filesystem::remove(disk / "Sms.hdm");
  std::filesystem::copy_file(disk / "Extra.hdm", disk / "Sms.hdm");
  GSM::Result noEntry = GSM::executeService(GSM::cMessages);
  EXPECT_EQ(noEntry.errorCode(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_FALSE(loaded(u"Sms.hdm"));

  // No module for ids beyond the status strip.
  GSM::Result none = GSM::executeService(GSM::cService12);
  EXPECT_EQ(none.errorCode(), 4200u);
  EXPECT_EQ(ServiceModuleList::get().count(), 0);
  EXPECT_TRUE(moduleCalls().empty());
}

TEST_F(ModuleLoader, WithoutTheJacketDiskNoModuleLoads) {
  // The jacket taken away: its disk is no longer the jacket's.
  hdk::hw::unhostJacket(jacketControl_);
  jacketControl_ = nullptr;
  const GSM::Result result = GSM::executeService(GSM::cPhone);
  EXPECT_EQ(result.errorCode(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(ServiceModuleList::get().count(), 0);
}

TEST_F(ModuleLoader, NotificationsReachTheirModulesWithTheirArguments) {
  EXPECT_TRUE(invokeOpenSendingNotification(1, 2, 3, 4, 5, -6).isOk());
  EXPECT_TRUE(invokeOpenSendingCompletion(GSM::Result(4300, 38, GSM::Result::cCmsError), true).isOk());
  EXPECT_TRUE(invokeOpenSimNotification(7, 8).isOk());
  EXPECT_TRUE(invokeOpenMessageNotification(42).isOk());
  EXPECT_TRUE(invokeOpenCallNotification(3).isOk());
  EXPECT_TRUE(invokeOpenOperatorSelection().isOk());
  EXPECT_EQ(moduleCalls(), (Calls{"Sms.hdm initModule", "Sms.hdm openSendingNotification 1,2,3,4,5,-6",
                                  "Sms.hdm openSendingCompletion 38,1", "Sms.hdm openSimNotification 7,8",
                                  "Sms.hdm openMessageNotification 42", "Voice.hdm initModule",
                                  "Voice.hdm openCallNotification 3", "Voice.hdm openOperatorSelection"}));
}

TEST_F(ModuleLoader, TheDeviceLosingTheModemClosesEveryModuleButTheStatusStrip) {
  ASSERT_TRUE(GSM::executeService(GSM::cStatusStrip).isOk());
  ASSERT_TRUE(GSM::executeService(GSM::cPhone).isOk());
  ASSERT_TRUE(GSM::executeService(GSM::cPhoneBook).isOk());
  ServiceModuleList::get().unloadAll(ServiceModuleList::cAllButStatusStrip);
  EXPECT_EQ(ServiceModuleList::get().count(), 1);
  EXPECT_TRUE(loaded(u"Statusstrip.hdm"));
  EXPECT_EQ(moduleCalls(), (Calls{"Statusstrip.hdm openStatusstrip", "Voice.hdm initModule", "Voice.hdm openPhone",
                                  "PhoneBook.hdm initModule", "PhoneBook.hdm openPhoneBook",
                                  "Voice.hdm exitModule", "PhoneBook.hdm exitModule"}));
}

class LibraryLifecycle : public LibraryFixture {};

TEST_F(LibraryLifecycle, StartOpensTheStatusStripAndExitUnloadsEveryModule) {
  hostJacket();
  mountJacketDisk(kModules);
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  startModem(settings);
  ASSERT_TRUE(GSM::initLibrary().isOk());
  EXPECT_EQ(moduleCalls(), (Calls{"Statusstrip.hdm openStatusstrip"}));
  // A service asked for before the device is ready opens once it is.
  ASSERT_TRUE(GSM::launch(u"Voice.hdm").isOk());
  ASSERT_TRUE(pumpUntil([] { return GSM::device.getStatus() == DeviceImpl::cRunning; }));
  ASSERT_TRUE(pumpUntil([] { return moduleCalls().size() == 3; }));
  EXPECT_EQ(moduleCalls().back(), "Voice.hdm openPhone");
  GSM::exitLibrary();
  EXPECT_EQ(ServiceModuleList::get().count(), 0);
  const Calls calls = moduleCalls();
  EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"Statusstrip.hdm exitModule", "Voice.hdm exitModule"}));
  EXPECT_EQ(GSM::device.getStatus(), DeviceImpl::cOutOfOrder);
}

}  // namespace
