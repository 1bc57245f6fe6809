// The calls in the running library: a call puts the device in its call
// status and opens the Voice module's incoming-call window, the library's end
// stops a call's ring, a registration lost during a call asks the modem which
// calls are left, and the SIM's voice-mailbox number reaches the main
// preferences.
#include <string>
#include <utility>
#include <vector>

#include "CallHistory.h"
#include "CallHistoryImpl.h"
#include "CallTable.h"
#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "Library.h"
#include "LibraryFixture.h"
#include "MainPreferencesImpl.h"
#include "Phone.h"
#include "PhoneImpl.h"
#include "hdk/Text.h"

namespace {

using Status = DeviceImpl::Status;

hdk::sim::ModemSettings withoutPin() {
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  return settings;
}

class CallWiring : public LibraryFixture {
 protected:
  ~CallWiring() override {
    CallTable::global().clear();
    CallHistoryImpl::instance().clear();
    PhoneImpl::instance().reset();
  }
  void start(hdk::sim::ModemSettings settings) {
    hostJacket();
    mountJacketDisk({"Voice.hdm"});
    startModem(std::move(settings));
    ASSERT_TRUE(GSM::initLibrary().isOk());
    libraryStarted_ = true;
    ASSERT_TRUE(pumpUntil([] { return GSM::device.getStatus() == Status::cRunning; }));
  }
  bool written(const std::string& line) {
    return pumpUntil([&] { return channel_->written().find(line) != std::string::npos; });
  }
  static uint32_t idOfCall(int index) {
    GSM::Call::Id id;
    GSM::Call* call = GSM::Phone::getCallByIndex(index);
    return call != nullptr ? call->getId(id).value() : 0;
  }
};

TEST_F(CallWiring, ARingingCallPutsTheDeviceInACallAndOpensTheIncomingCallWindow) {
  start(withoutPin());
  clearModuleCalls();
  PhoneImpl::instance().ringIndication(u"+4930123", 1, false);
  EXPECT_EQ(GSM::device.getStatus(), Status::cCallInProgress);
  const uint32_t id = idOfCall(1);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(moduleCalls(),
            (std::vector<std::string>{"Voice.hdm initModule", "Voice.hdm openCallNotification " + std::to_string(id)}));
  // Declined: no call is left, and the device is running again.
  PhoneImpl::instance().callStatusIndication(false);
  EXPECT_EQ(CallTable::global().count(), 0);
  EXPECT_EQ(GSM::device.getStatus(), Status::cRunning);
}

// The main program ends its process without unloading the library: the
// library's end is the last moment to end the ring tone's thread.
TEST_F(CallWiring, TheLibrarysEndStopsTheRingOfACallStillRinging) {
  start(withoutPin());
  PhoneImpl::instance().ringIndication(u"+4930123", 1, true);
  ASSERT_NE(PhoneImpl::instance().getRingPlayer(), nullptr);
  GSM::exitLibrary();
  libraryStarted_ = false;
  EXPECT_EQ(PhoneImpl::instance().getRingPlayer(), nullptr);
}

TEST_F(CallWiring, AQuietRingOpensNoWindow) {
  start(withoutPin());
  clearModuleCalls();
  PhoneImpl::instance().ringIndication(u"+4930123", 1, true);
  EXPECT_EQ(GSM::device.getStatus(), Status::cCallInProgress);
  EXPECT_TRUE(moduleCalls().empty());
}

TEST_F(CallWiring, ARegistrationLostDuringACallEndsTheCallsTheModemNoLongerLists) {
  start(withoutPin());
  // A call the library holds while the modem has none (the network dropped it).
  PhoneImpl::instance().ringIndication(u"+4930123", 1, true);
  PhoneImpl::instance().callConnected(1);
  ASSERT_EQ(GSM::device.getStatus(), Status::cCallInProgress);
  const size_t before = channel_->written().size();

  DeviceImpl::get()->setNetStatus(GSM::Device::cGsm, 2);  // searching
  ASSERT_TRUE(pumpUntil([&] { return channel_->written().find("AT_QLCC\r", before) != std::string::npos; }));
  ASSERT_TRUE(pumpUntil([] { return CallTable::global().count() == 0; }));
  EXPECT_EQ(GSM::device.getStatus(), Status::cRunning);
  ASSERT_EQ(GSM::Phone::getCallHistory()->size(), 1);
}

TEST_F(CallWiring, ARegistrationLostWithoutACallAsksNothing) {
  start(withoutPin());
  const size_t before = channel_->written().size();
  DeviceImpl::get()->setNetStatus(GSM::Device::cGsm, 2);
  pumpFor(200);
  EXPECT_EQ(channel_->written().find("AT_QLCC", before), std::string::npos);
}

TEST_F(CallWiring, TheSimsVoiceMailboxNumberIsKeptInTheMainPreferences) {
  hdk::sim::ModemSettings settings = withoutPin();
  settings.voiceMailNumber = "+4930555";
  start(std::move(settings));
  ASSERT_TRUE(written("AT+CCVM?\r"));
  ASSERT_TRUE(pumpUntil([] {
    const WCHAR* number = MainPreferencesImpl::get()->getVoiceMailboxNumber();
    return number != nullptr && hdk::toUtf8(number) == "+4930555";
  }));
}

}  // namespace
