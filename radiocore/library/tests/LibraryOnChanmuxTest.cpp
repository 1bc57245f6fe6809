// The library in one process with Chanmux.dll, the device manager and the
// simulated modem: the device started through its own serial channels on
// "HDX2:" and "HDX1:", the PIN asked for and given, and the network's loss and
// return followed from the unsolicited results.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ChanmuxModem.h"
#include "ProgramFolder.h"
#include "DeviceEvents.h"
#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "Library.h"
#include "LibraryChannel.h"
#include "Message.h"
#include "MessageBoxes.h"
#include "PhoneBook.h"
#include "PhoneBookImpl.h"
#include "Security.h"
#include "SmsEventHandler.h"
#include "hdk/Text.h"
#include "win32/files.h"

namespace {

using Status = DeviceImpl::Status;

class LibraryOnChanmux : public ::testing::Test {
 protected:
  ~LibraryOnChanmux() override {
    if (started_) GSM::exitLibrary();
    DeviceImpl::get()->shutdown();
    EventReceiver::get().destroy();
  }

  void start(hdk::sim::ModemSettings settings) {
    settings.registrationDelay = hdk::sim::Milliseconds(0);
    settings.simReadyDelay = hdk::sim::Milliseconds(0);
    modem_ = std::make_unique<ChanmuxModem>(settings);
    makeProgramFolder();
    ASSERT_TRUE(modem_->isReady());
    setLibraryChannels(nullptr, nullptr);  // the library's own serial channels
    ASSERT_TRUE(GSM::initLibrary().isOk());
    started_ = true;
  }
  // The device holds its reports until it is ready; the statuses on the way
  // are read from the device.
  bool reaches(int status) { return pumpMessagesUntil([&] { return GSM::device.getStatus() == status; }); }
  bool heard(const std::string& entry) {
    return pumpMessagesUntil([&] { return std::find(events.log.begin(), events.log.end(), entry) != events.log.end(); });
  }

  std::unique_ptr<ChanmuxModem> modem_;
  DeviceEvents events;
  bool started_ = false;
};

TEST_F(LibraryOnChanmux, TheDeviceRunsAndFollowsTheNetworkGoingAndComingBack) {
  start(ChanmuxModem::unlockedSim());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses, (std::vector<int>{6, 16, 17}));  // powering up, ready, running
  // The multiplexer runs on the hosted jacket, so the library finds it present.
  EXPECT_TRUE(events.failures.empty()) << events.failures.size();
  ASSERT_TRUE(heard("signal 20"));
  events.log.clear();
  modem_->withModem([](hdk::sim::Modem& modem) { modem.loseNetwork(); });
  ASSERT_TRUE(heard("net 0=2")) << ::testing::PrintToString(events.log);  // searching
  // The GPRS registration's loss may come in a later read than the GSM one;
  // once both are known the level is 0.
  EXPECT_TRUE(pumpMessagesUntil([] { return GSM::device.getSignalStrength() == 0; }))
      << GSM::device.getSignalStrength();
  modem_->withModem([](hdk::sim::Modem& modem) { modem.returnNetwork(); });
  ASSERT_TRUE(heard("net 0=1")) << ::testing::PrintToString(events.log);
  ASSERT_TRUE(heard("signal 20")) << ::testing::PrintToString(events.log);
  EXPECT_EQ(GSM::device.getStatus(), Status::cRunning);
}

TEST_F(LibraryOnChanmux, ACallFromTheNetworkPutsTheDeviceInACallUntilTheCallerHangsUp) {
  start(ChanmuxModem::unlockedSim());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  std::optional<int> index;
  modem_->withModem([&](hdk::sim::Modem& modem) { index = modem.incomingCall("+4930123456"); });
  ASSERT_TRUE(index.has_value());
  ASSERT_TRUE(reaches(Status::cCallInProgress)) << ::testing::PrintToString(events.statuses);
  modem_->withModem([&](hdk::sim::Modem& modem) { modem.remoteHangUp(*index); });
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses.back(), 17);
}

TEST_F(LibraryOnChanmux, APinLockedSimRunsOnceThePinIsGiven) {
  start(hdk::sim::ModemSettings{});
  ASSERT_TRUE(reaches(Status::cPinWanted)) << ::testing::PrintToString(events.statuses);
  ASSERT_TRUE(GSM::device.enterPin(u"1234").isOk());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses.back(), 17);
  EXPECT_EQ(GSM::device.getNetStatus(GSM::Device::cGsm), 1);
}

// Once the device runs with a SIM, the SIM phone book starts by itself: the
// fixed-dialling lock is read and the folders learn the SIM's positions, so
// that the phone-book module can open them.
TEST_F(LibraryOnChanmux, TheSimPhoneBookLearnsItsPositionsOnceTheDeviceRuns) {
  hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
  settings.phoneBookCapacity = 30;
  start(settings);
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  GSM::SimFolder* folder = GSM::PhoneBook::getSimFolder();
  ASSERT_TRUE(pumpMessagesUntil([&] { return folder->getState() == 2; })) << folder->getState();
  EXPECT_EQ(folder->size(), 30);
  EXPECT_EQ(GSM::PhoneBook::getSimFolderForOutlook()->size(), 30);
  EXPECT_EQ(GSM::security->getStatus(GSM::Security::cFixedDialling), GSM::Security::cDisabled);
}

// A device that failed while its driver ran (the SIM phone book's check
// refused by a SIM still busy) is led through its start again by the next
// request for it, up to running: it does not stay powering up.
TEST_F(LibraryOnChanmux, ADeviceThatFailedWhileRunningStartsAgainWhenAskedFor) {
  start(ChanmuxModem::unlockedSim());
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  modem_->withModem([](hdk::sim::Modem& modem) { modem.core().sim.setFilesReady(false); });
  ASSERT_TRUE(PhoneBookImpl::simIsReady().isOk());
  ASSERT_TRUE(reaches(Status::cOutOfOrder)) << ::testing::PrintToString(events.statuses);
  ASSERT_FALSE(events.failures.empty());
  EXPECT_EQ(events.failures.back().errorCode(), 14u);  // +CME ERROR 14: SIM busy

  modem_->withModem([](hdk::sim::Modem& modem) { modem.core().sim.setFilesReady(true); });
  events.statuses.clear();
  // The dial-up port asked for, as another program asks for it.
  DeviceImpl::get()->onComPortRequest(true);
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  EXPECT_EQ(events.statuses.back(), 17);
}

// The handlers hear each message's status changes.
struct MessageStatuses : GSM::SmsEventHandler {
  void eventMessageStatusChanged(int32_t id, GSM::Message::Status status) override { log.emplace_back(id, status); }
  bool has(int32_t id, GSM::Message::Status status) const {
    return std::find(log.begin(), log.end(), std::make_pair(id, status)) != log.end();
  }
  std::vector<std::pair<int32_t, GSM::Message::Status>> log;
};

int32_t sendMessage(const std::u16string& text, const char16_t* number) {
  GSM::Message* message = GSM::Message::make();
  const int32_t id = message->getId();
  message->setText(text.c_str());
  message->setServiceCentre(u"+491710760000");
  message->addContact(StringBuffer(number));
  EXPECT_TRUE(message->endEdit(false).isOk());
  return id;
}

TEST_F(LibraryOnChanmux, MessagesOfOneAndThreePagesReachTheModemPageByPage) {
  MessageBoxes::unload();
  start(ChanmuxModem::unlockedSim());
  // The program folder, where the boxes lie, exists on an installed handheld.
  std::u16string folder;
  for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
    folder += part;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  ASSERT_TRUE(reaches(Status::cRunning)) << ::testing::PrintToString(events.statuses);
  MessageStatuses statuses;
  std::u16string longText;
  for (int i = 0; i < 400; ++i) longText += static_cast<char16_t>(u'A' + i % 26);
  const int32_t shortId = sendMessage(u"Hello [world]", u"+49 171 1234");
  const int32_t longId = sendMessage(longText, u"0172 2222");
  // Each page is a full exchange with the network through the multiplexer:
  // on a loaded machine the message of three pages is given its own wait.
  ASSERT_TRUE(pumpMessagesUntil([&] { return statuses.has(shortId, GSM::Message::cSent); })) << statuses.log.size();
  ASSERT_TRUE(pumpMessagesUntil([&] { return statuses.has(longId, GSM::Message::cSent); })) << statuses.log.size();
  std::vector<hdk::sim::ShortMessage> sent;
  modem_->withModem([&](hdk::sim::Modem& modem) { sent = modem.core().messages.sent; });
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].address, "+491711234");
  EXPECT_EQ(sent[0].text, "Hello ?world?");
  const std::string pages = hdk::toUtf8(longText);
  EXPECT_EQ(sent[1].address, "01722222");
  EXPECT_EQ(sent[1].text, "1/3 " + pages.substr(0, 156));
  EXPECT_EQ(sent[2].text, "2/3 " + pages.substr(156, 156));
  EXPECT_EQ(sent[3].text, "3/3 " + pages.substr(312));
  MessageBoxes::unload();
}

}  // namespace
