/*
 * Runs the Cell Broadcast calls end to end over a scripted modem. A call queues a command, the
 * driver writes it to the port and reads the scripted answer, and the completed requests then
 * bring the result to the recorder. Tests therefore script the answers and make their calls before
 * `serve()`, and check afterwards. The folder behind `CbFolderImpl::get()` is shared by the tests,
 * so the fixture empties it at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CbFolder.h"
#include "CbFolderImpl.h"
#include "CbMessageEvent.h"
#include "CellBroadcast.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "ScriptedPort.h"

namespace {

using Utilities::Range;
using Ranges = std::vector<Range>;

// Keeps what the handlers receive, in order of arrival. No test registers it by hand; constructing
// it is enough to get the events.
struct Recorder : GSM::CellBroadcast::EventHandler {
  void eventMessage(int channel) override { messages.push_back(channel); }
  void eventSubscription(int channelCount, const Range* channels, int languageCount, const Range* languages) override {
    // The lists arrive as a pointer and a count, so they are copied into vectors that can still be
    // compared after the callback has returned.
    subscriptions.push_back({Ranges(channels, channels + channelCount), Ranges(languages, languages + languageCount)});
  }
  void eventCbFailure(const GSM::Result& result) override { failures.push_back(result); }

  std::vector<int> messages;
  std::vector<std::pair<Ranges, Ranges>> subscriptions;
  std::vector<GSM::Result> failures;
};

class CellBroadcastService : public ::testing::Test {
 protected:
  CellBroadcastService() {
    driver.beginRun();
    driver.setState(Driver::cRunning);
    CbFolderImpl::get()->setAvailable(true);
  }
  // Completed requests run first, while the recorder still exists to receive them. The empty
  // subscription then clears the stored messages before the folder is made unavailable, so the
  // next test starts with none.
  ~CellBroadcastService() override {
    EventReceiver::get().runCompletedRequests();
    CbFolderImpl::get()->applySubscription({}, {});
    CbFolderImpl::get()->setAvailable(false);
  }
  // Both steps are needed: the first carries out the queued commands, the second delivers their
  // results to the handlers.
  void serve() {
    driver.serveQueues();
    EventReceiver::get().runCompletedRequests();
  }

  // The port and the listener are declared before the driver, which is built from them and so is
  // also destroyed before them.
  ScriptedPort port;
  RecordingListener listener;
  Driver driver{port, listener};
  Recorder recorder;
};

// `Range(100, 103)` goes out as "100-102", and language 15 is put before the requested 1. Both
// settings travel in one command line, so a single OK answers them. In the folder, 50 is outside
// the channels and 102 has language 2, which leaves 101.
TEST_F(CellBroadcastService, SettingChannelsSendsRejectThenAcceptAndPrunesTheFolder) {
  CbFolderImpl::get()->addPage(1, 50, 1, 1, 1, u"fifty");
  CbFolderImpl::get()->addPage(1, 101, 1, 1, 1, u"hundred-one");
  CbFolderImpl::get()->addPage(1, 102, 2, 1, 1, u"other language");
  port.addInput("\r\nOK\r\n");
  Range channels(100, 103);
  Range languages(1, 2);
  EXPECT_TRUE(GSM::CellBroadcast::setMessageTypes(1, &channels, 1, &languages).isOk());
  serve();
  EXPECT_EQ(port.written, "AT+CSCB=1,\"0-999\",\"0-15\";+CSCB=0,\"100-102\",\"15,1\"\r");
  ASSERT_EQ(recorder.subscriptions.size(), 1u);
  EXPECT_EQ(recorder.subscriptions[0].first, (Ranges{Range(100, 103)}));
  GSM::CbFolder folder;
  // `get` hands over a message the caller must delete, or null when the channel has none.
  std::unique_ptr<GSM::CbMessage> gone(folder.get(50));
  std::unique_ptr<GSM::CbMessage> kept(folder.get(101));
  std::unique_ptr<GSM::CbMessage> otherLanguage(folder.get(102));
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(otherLanguage, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->messageText(), u"hundred-one");
}

// The range holds 1000 channels against a limit of 30. The refusal arrives as a failure event, so
// the queue must be served although no byte is written and no answer is scripted.
TEST_F(CellBroadcastService, TooManyChannelsFailWith4282AndSendNothing) {
  Range all(0, 1000);
  GSM::CellBroadcast::setMessageTypes(1, &all, 0, nullptr);
  serve();
  EXPECT_EQ(port.written, "");
  ASSERT_EQ(recorder.failures.size(), 1u);
  EXPECT_EQ(recorder.failures[0], GSM::Result(22, 4282, GSM::Result::cStringId));
  EXPECT_EQ(std::u16string(recorder.failures[0].getErrorMessage()),
            u"Cannot set the active Cell Broadcast channels.\n\n"
            u"No more than 30 Cell Broadcast channels can be active at a time.");
}

// Both queries are queued before either is served, and the answers are used in order. The error of
// the second keeps the modem's code 500 under the query's function code 4170. Lists keep the
// modem's order, so 15 stays ahead of 1.
TEST_F(CellBroadcastService, QueryReportsTheModeZeroListsOrFailsWithItsFunctionCode) {
  port.addInput("\r\n+CSCB: 0,\"50,100-102\",\"15,1\"\r\n\r\nOK\r\n");
  GSM::CellBroadcast::getMessageTypes();
  port.addInput("\r\n+CMS ERROR: 500\r\n");
  GSM::CellBroadcast::getMessageTypes();
  serve();
  EXPECT_EQ(port.written, "AT+CSCB=0;+CSCB?\rAT+CSCB=0;+CSCB?\r");
  ASSERT_EQ(recorder.subscriptions.size(), 1u);
  EXPECT_EQ(recorder.subscriptions[0].first, (Ranges{Range(50, 51), Range(100, 103)}));
  EXPECT_EQ(recorder.subscriptions[0].second, (Ranges{Range(15, 16), Range(1, 2)}));
  ASSERT_EQ(recorder.failures.size(), 1u);
  EXPECT_EQ(recorder.failures[0], GSM::Result(4170, 500, GSM::Result::cCmsError));
}

// The first answer ends inside its quotes and the second holds a NUL there; both fail with 4212.
// The third query shows that a refused answer is still consumed up to its OK, so the following one
// is read from its own start.
TEST_F(CellBroadcastService, AnAnswerCutShortFailsTheQueryAndTheNextOneIsRead) {
  using namespace std::string_literals;
  port.addInput("\r\n+CSCB: 0,\"5\r\n\r\nOK\r\n");
  GSM::CellBroadcast::getMessageTypes();
  // The `s` suffix keeps the text after the NUL; as a plain C string the input would end at "50".
  port.addInput("\r\n+CSCB: 0,\"50\0,51\",\"1\"\r\n\r\nOK\r\n"s);
  GSM::CellBroadcast::getMessageTypes();
  port.addInput("\r\n+CSCB: 0,\"7\",\"1\"\r\n\r\nOK\r\n");
  GSM::CellBroadcast::getMessageTypes();
  serve();
  ASSERT_EQ(recorder.failures.size(), 2u);
  for (const GSM::Result& failure : recorder.failures) EXPECT_EQ(failure, GSM::Result(4170, 4212, GSM::Result::cStringId));
  ASSERT_EQ(recorder.subscriptions.size(), 1u);
  EXPECT_EQ(recorder.subscriptions[0].first, (Ranges{Range(7, 8)}));
}

// `addPage` is true just for the page that completes the message, and an event built with false
// reaches no handler. Page 2 comes first here, so the handler hears of channel 60 once, after page
// 1.
TEST_F(CellBroadcastService, ACompletedMessageReachesTheHandlersAndTheFolder) {
  bool first = CbFolderImpl::get()->addPage(7, 60, 1, 2, 2, u" there");
  (new CbMessageEvent(first, 60))->dispatch();
  EXPECT_TRUE(recorder.messages.empty());
  bool second = CbFolderImpl::get()->addPage(7, 60, 1, 1, 2, u"Hello");
  (new CbMessageEvent(second, 60))->dispatch();
  EXPECT_EQ(recorder.messages, (std::vector<int>{60}));
  GSM::CbFolder folder;
  EXPECT_EQ(folder.size(), 1);
  std::unique_ptr<GSM::CbMessage> message(folder.get(60));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->messageText(), u"Hello there");
}

// Scheme 0x48 means four hexadecimal digits a character, so the 20 digits of page 1 give the five
// letters of "Grüße". The scheme is above 15, hence language 15.
TEST_F(CellBroadcastService, UcsTwoPagesAreStoredAsTheirCharacters) {
  // Two UCS2 pages of "Grüße aus Köln" as the modem gives them in text mode.
  EXPECT_FALSE(CbFolderImpl::get()->addPage(9, 61, 0x48, 1, 2, u"0047007200FC00DF0065"));
  EXPECT_TRUE(CbFolderImpl::get()->addPage(9, 61, 0x48, 2, 2, u"00200061007500730020004B00F6006C006E"));
  std::unique_ptr<GSM::CbMessage> message(GSM::CbFolder().get(61));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->messageText(), u"Grüße aus Köln");
  EXPECT_EQ(message->language(), 15);
}

}  // namespace
