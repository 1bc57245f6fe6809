// The read of one SIM location on scripted "+CMGR:" answers: what is stored
// where, and that only a stored message is deleted from the SIM.
#include <gtest/gtest.h>

#include <string>

#include "AtCommandsCMGR.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "MessageBoxes.h"
#include "RecordingActions.h"
#include "ScriptedPort.h"
#include "SmsImpl.h"
#include "TempDevice.h"
#include "win32/files.h"

namespace {

class SimMessageRead : public ::testing::Test {
 protected:
  SimMessageRead() {
    std::u16string folder;
    for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
      folder += part;
      CreateDirectoryW(folder.c_str(), nullptr);
    }
    MessageBoxes::unload();
    driver.beginRun();
    driver.setState(Driver::cRunning);
  }
  ~SimMessageRead() override {
    EventReceiver::get().runCompletedRequests();
    MessageBoxes::unload();
  }
  // Reads location 4 from the answer; how many messages the boxes gained.
  int32_t read(const std::string& answer, bool forceUnread = false, bool stored = true) {
    port.addInput(answer);
    if (stored) port.addInput("\r\nOK\r\n");  // for the delete that follows
    const int32_t before = MessageBoxes::inbox().size() + MessageBoxes::outbox().size();
    EXPECT_TRUE(SmsImpl::startRead(4, false, forceUnread).isOk());
    driver.serveQueues();
    // The answer was read to its final result: the next command does not
    // wait for one.
    EXPECT_FALSE(driver.getStream().isFinalResultPending());
    EventReceiver::get().runCompletedRequests();
    driver.serveQueues();
    EventReceiver::get().runCompletedRequests();
    const int32_t after = MessageBoxes::inbox().size() + MessageBoxes::outbox().size();
    return after - before;
  }
  bool deleted() { return port.written.find("AT+CMGD=4\r") != std::string::npos; }

  hdk::testing::TempDevice device;
  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
};

TEST(SimMessageStatusWords, TheFourWordsAndAnyOtherAsUnread) {
  EXPECT_EQ(AtCommands::CMGR::statusOfWord(u"REC UNREAD"), GSM::Message::cUnread);
  EXPECT_EQ(AtCommands::CMGR::statusOfWord(u"REC READ"), GSM::Message::cRead);
  EXPECT_EQ(AtCommands::CMGR::statusOfWord(u"STO UNSENT"), GSM::Message::cNotSent);
  EXPECT_EQ(AtCommands::CMGR::statusOfWord(u"STO SENT"), GSM::Message::cSent);
  EXPECT_EQ(AtCommands::CMGR::statusOfWord(u"rec read"), GSM::Message::cUnread);
  EXPECT_EQ(AtCommands::CMGR::statusOfWord(u"ALL"), GSM::Message::cUnread);
}

TEST_F(SimMessageRead, AStoredMessageGoesToTheOutboxWithItsOptions) {
  EXPECT_EQ(read("\r\n+CMGR: \"STO SENT\",\"0171234\",,129,177,0,0,71,\"+491710760000\",145,5\r\nhello\r\n\r\nOK\r\n"), 1);
  EXPECT_TRUE(deleted());
  ASSERT_EQ(MessageBoxes::outbox().size(), 1);
  GSM::Message* message = MessageBoxes::outbox().get(0);
  EXPECT_EQ(message->getStatus(), GSM::Message::cSent);
  EXPECT_EQ(message->getValidityPeriod(), 71);
  EXPECT_TRUE(message->useSameServiceCentre());
  EXPECT_TRUE(message->requestStatusReport());
  EXPECT_EQ(std::u16string(message->getTextDb()), u"hello");
  EXPECT_EQ(port.written, "AT+CMGF=1;+CSDH=1;+CMGR=4\rAT+CMGD=4\r");
}

TEST_F(SimMessageRead, AHeaderWithoutDetailsStillGivesTheTextAndAForcedReadIsUnread) {
  EXPECT_EQ(read("\r\n+CMGR: \"REC READ\",\"0171234\",\"Ann\"\r\nline one\r\nline two\r\n\r\nOK\r\n", true), 1);
  EXPECT_TRUE(deleted());
  GSM::Message* message = MessageBoxes::outbox().get(0);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getStatus(), GSM::Message::cUnread);
  EXPECT_FALSE(message->useSameServiceCentre());
  EXPECT_EQ(std::u16string(message->getTextDb()), u"line one\r\nline two");
}

TEST_F(SimMessageRead, AMalformedHeaderLeavesTheLocationOnTheSim) {
  for (const char* answer : {"\r\n+CMGR: \"REC READ\",x,y\r\ntext\r\n\r\nOK\r\n",
                             "\r\n+CMGR: \"REC READ\",\"0171234\",\"Ann\",x\r\ntext\r\n\r\nOK\r\n",
                             // No header at all.
                             "\r\nOK\r\n"}) {
    port.written.clear();
    EXPECT_EQ(read(answer, false, false), 0) << answer;
    EXPECT_FALSE(deleted()) << answer;
  }
}

}  // namespace
