// Messages the modem delivers directly ("+CMT:"): the header and text read
// from real lines into the inbox, the notification's sound, malformed lines
// that store nothing, and arrivals on the unsolicited thread while the
// user-interface thread reads the inbox.
#include "NewMessageEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AtStream.h"
#include "MessageStoreFixture.h"
#include "PhoneBookFixture.h"
#include "Folders.h"
#include "Preferences.h"
#include "SmsEventHandler.h"
#include "win32/files.h"
#include "ScriptedPort.h"
#include "hdk/SoundLog.h"
#include "modem/Modem.h"

namespace {

using GSM::Message;

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// What the simulated modem sends after "+CMT:" for a message it delivers in
// text mode with the header details shown, through the end of the text line.
std::string deliveredByModem(const std::string& from, const std::string& text, int firstOctet, int dcs = 0) {
  hdk::sim::ManualModemClock clock;
  hdk::sim::Modem modem(clock);
  std::string output;
  modem.setOutput([&](std::string_view bytes) { output.append(bytes); });
  for (const char* command : {"AT+CMGF=1\r", "AT+CSDH=1\r", "AT+CNMI=2,2,0,0,0\r"}) {
    modem.write(command);
    modem.poll();
  }
  output.clear();
  modem.deliverMessage(from, text, dcs, firstOctet);
  modem.poll();
  const size_t keyword = output.find("+CMT:");
  return keyword == std::string::npos ? std::string() : output.substr(keyword + 5);
}

// Builds the event from the line as the dispatcher does, then finishes the
// line; the stream must then stand at `next`.
NewMessageEvent* arrive(const std::string& rest, bool* positioned = nullptr) {
  ScriptedPort port;
  AtStream stream(port);
  port.addInput(rest + "NEXT\r\n");
  auto* event = new NewMessageEvent(stream);
  stream.finishResponse(AtStream::cSkipLineAndReset);
  std::string next;
  char c = 0;
  stream.skipBlanks(true);
  while (stream.readChar(c) && c != '\r') next += c;
  if (positioned != nullptr) *positioned = next == "NEXT";
  return event;
}

class NewMessageEventTest : public MessageStoreTest {
 protected:
  void SetUp() override {
    MessageStoreTest::SetUp();
    hdk::sound::clearPlayedSounds();
  }
};

TEST_F(NewMessageEventTest, ModemLinesAreStoredInTheInbox) {
  struct Case {
    std::string rest;  // after "+CMT:", through the text line
    std::u16string sender;
    std::u16string text;
    std::u16string serviceCentre;
    bool sameCentre;
  };
  const Case cases[] = {
      {deliveredByModem("+491721234567", "Hello", 4), u"+491721234567", u"Hello", {}, false},
      {deliveredByModem("+4917", "Reply via me", 0x84), u"+4917", u"Reply via me", {}, true},
      {" \"+4930123\",\"Ann\",\"03/07/04,09:05:12+08\",145,145,0,0,\"+491710760000\",145,5\r\nabcde\r\n",
       u"+4930123", u"abcde", u"+491710760000", true},
      {" \"0301234\",,\"03/07/04,09:05:12+08\",129,17,0,0,\"+491710760000\",145,3\r\nx,\"\r\n", u"0301234",
       u"x,\"", u"+491710760000", false},
      // The text in the GSM alphabet: 0x02 is the dollar sign, 0x24 the currency sign.
      {" \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\n\x02\x24\r\n", u"+4917", u"$\u00A4",
       u"+4917", false},
      // Only as many characters as the header counts; the rest of the line is skipped.
      {" \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\nabcdef\r\n", u"+4917", u"ab", u"+4917",
       false},
      // UCS2 and 8-bit texts come as hexadecimal digits, two per octet counted.
      {deliveredByModem("+4917", std::string("\x04\x1F\x04\x40\x00\x21", 6), 4, 8), u"+4917", u"Пр!", {}, false},
      {" \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,4,\"+4917\",145,3\r\n48690a\r\n", u"+4917", u"Hi\n", u"+4917",
       false},
      // Without the header details the text is its whole line.
      {" \"+4917\",,\"03/07/04,09:05:12+08\"\r\nwhole line\r\n", u"+4917", u"whole line", {}, false},
  };
  int32_t expectedId = 0;
  for (const Case& c : cases) {
    ASSERT_FALSE(c.rest.empty()) << "the modem delivered nothing";
    bool positioned = false;
    NewMessageEvent* event = arrive(c.rest, &positioned);
    EXPECT_TRUE(positioned) << c.rest;
    EXPECT_EQ(event->getMessageId(), ++expectedId) << c.rest;
    Message* stored = MessageBoxes::inbox().getById(event->getMessageId());
    ASSERT_NE(stored, nullptr) << c.rest;
    EXPECT_EQ(stored->getStatus(), Message::cUnread);
    EXPECT_EQ(std::u16string(stored->getTextDb()), c.text) << c.rest;
    ASSERT_EQ(stored->getContacts()->size(), 1);
    EXPECT_EQ(firstNumber(*stored), c.sender);
    if (!c.serviceCentre.empty()) {
      EXPECT_EQ(std::u16string(stored->getServiceCentre()), c.serviceCentre);
    }
    EXPECT_EQ(stored->useSameServiceCentre(), c.sameCentre) << c.rest;
    event->dispatch();
  }
  EXPECT_EQ(MessageBoxes::inbox().size(), expectedId);
}

TEST_F(NewMessageEventTest, MalformedHeaderStoresNothingAndLosesNothing) {
  storeReceived(u"+4917", u"kept", Message::cRead);
  const Bytes before = readInbox();
  GSM::Preferences::getMainPreferences()->setMessageAlertMode(1);
  const std::string cases[] = {
      " +4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\nab\r\n",   // no opening quote
      " \"+4917\" \"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\nab\r\n",  // no comma
      " \"+4917\",,03/07/04,145,4,0,0,\"+4917\",145,2\r\nab\r\n",                  // time stamp unquoted
      " \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,+4917,145,2\r\nab\r\n",      // centre unquoted
      " \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\"\r\nab\r\n",        // header cut short
  };
  for (const std::string& rest : cases) {
    NewMessageEvent* event = arrive(rest);
    EXPECT_EQ(event->getMessageId(), 0) << rest;
    event->dispatch();
  }
  EXPECT_EQ(readInbox(), before);
  EXPECT_TRUE(hdk::sound::playedSounds().empty());
  EXPECT_EQ(MessageBoxes::inbox().getNextId(), 2) << "no id was taken";
}

TEST_F(NewMessageEventTest, SoundOnlyInAlertModeOne) {
  const std::string line = " \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\nab\r\n";
  for (int mode : {0, 1, 2}) {
    hdk::sound::clearPlayedSounds();
    GSM::Preferences::getMainPreferences()->setMessageAlertMode(mode);
    arrive(line)->dispatch();
    const auto sounds = hdk::sound::playedSounds();
    EXPECT_EQ(sounds.size(), mode == 1 ? 1u : 0u) << "mode " << mode;
  }
  EXPECT_EQ(MessageBoxes::inbox().size(), 3) << "stored whatever the alert mode";
}

// What the SMS module's handlers hear, in order.
class HeardStatuses : public GSM::SmsEventHandler {
 public:
  void eventMessageStatusChanged(int32_t id, Message::Status status) override { heard.emplace_back(id, status); }
  std::vector<std::pair<int32_t, Message::Status>> heard;
};

// A delivered message reaches the library's receivers as one read from the
// SIM does: on the user-interface thread, once, with its id; a line that
// stored nothing tells them nothing.
TEST_F(NewMessageEventTest, AnArrivalIsToldToTheSmsHandlersWhenDispatched) {
  HeardStatuses handler;
  NewMessageEvent* event = arrive(" \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\nab\r\n");
  const int32_t id = event->getMessageId();
  ASSERT_NE(id, 0);
  EXPECT_TRUE(handler.heard.empty()) << "the reader thread tells no handler";
  event->dispatch();
  EXPECT_EQ(handler.heard, (std::vector<std::pair<int32_t, Message::Status>>{{id, Message::cUnread}}));

  handler.heard.clear();
  arrive(" +4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\nab\r\n")->dispatch();
  EXPECT_TRUE(handler.heard.empty());
}

TEST_F(NewMessageEventTest, ArrivalsWhileTheInboxIsReadAreStoredOnceInOrder) {
  constexpr int kMessages = 60;
  GSM::Preferences::getMainPreferences()->setMessageAlertMode(1);
  std::mutex mutex;
  std::deque<NewMessageEvent*> posted;
  std::atomic<bool> done{false};

  std::thread unsolicited([&] {
    for (int i = 0; i < kMessages; ++i) {
      const std::string text = "m" + std::to_string(i);
      NewMessageEvent* event =
          arrive(" \"+4917\",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145," + std::to_string(text.size()) +
                 "\r\n" + text + "\r\n");
      std::lock_guard<std::mutex> lock(mutex);
      posted.push_back(event);
    }
    done = true;
  });

  // The user-interface thread reads every message and dispatches arrivals.
  int dispatched = 0;
  GSM::MessageContainer& inbox = MessageBoxes::inbox();
  while (!done || dispatched < kMessages) {
    for (int i = 0; i < inbox.size(); ++i) {
      std::lock_guard<std::recursive_mutex> hold(GSM::MessageContainer::lock());
      Message* message = inbox.get(i);
      ASSERT_NE(message, nullptr);
      ASSERT_EQ(std::u16string(message->getTextDb()), u"m" + wide(std::to_string(message->getId() - 1)));
    }
    NewMessageEvent* event = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!posted.empty()) {
        event = posted.front();
        posted.pop_front();
      }
    }
    if (event != nullptr) {
      EXPECT_EQ(event->getMessageId(), dispatched + 1);
      event->dispatch();
      ++dispatched;
    }
  }
  unsolicited.join();

  std::vector<int32_t> ids;
  for (int i = 0; i < inbox.size(); ++i) ids.push_back(inbox.get(i)->getId());
  std::vector<int32_t> expected;
  for (int i = 1; i <= kMessages; ++i) expected.push_back(i);
  EXPECT_EQ(ids, expected);
  reopenBoxes();
  EXPECT_EQ(MessageBoxes::inbox().size(), kMessages) << "each stored once";
  EXPECT_EQ(hdk::sound::playedSounds().size(), static_cast<size_t>(kMessages));
}

// The sender's number is a contact of the phone book: the message keeps that
// contact, sorted under its name.
class KnownSender : public OnFreshHandheld {
 protected:
  void SetUp() override {
    OnFreshHandheld::SetUp();
    GSM::Preferences::unload();
    MessageBoxes::unload();
    // The program folder of the handheld's language, as installed.
    const std::u16string program = GetFolderPath(FOLDER_PROGRAM);
    for (size_t end = program.find(u'\\', 1); ; end = program.find(u'\\', end + 1)) {
      CreateDirectoryW(program.substr(0, end).c_str(), nullptr);
      if (end == std::u16string::npos) break;
    }
  }
  void TearDown() override {
    MessageBoxes::unload();
    GSM::Preferences::unload();
    OnFreshHandheld::TearDown();
  }
};

TEST_F(KnownSender, MessageKeepsThePhoneBooksContact) {
  save({.last = u"Brown", .first = u"Anne", .mobile = u"0171 12345"});
  start();
  const std::string header = ",,\"03/07/04,09:05:12+08\",145,4,0,0,\"+4917\",145,2\r\n";
  std::unique_ptr<NewMessageEvent> known(arrive(" \"+4917112345\"" + header + "hi\r\n"));
  std::unique_ptr<NewMessageEvent> unknown(arrive(" \"0172\"" + header + "ho\r\n"));
  GSM::MessageContainer& inbox = MessageBoxes::inbox();
  inbox.setSortOrder(GSM::MessageContainer::cByName);
  ASSERT_EQ(inbox.size(), 2);
  EXPECT_EQ(inbox.get(0)->getId(), unknown->getMessageId()) << "\"0172\" sorts before \"Brown, Anne\"";
  Message* stored = inbox.get(1);
  ASSERT_EQ(stored->getId(), known->getMessageId());
  ASSERT_EQ(stored->getContacts()->size(), 1);
  EXPECT_EQ(std::u16string(stored->getContacts()->get(0)->getName(5, 0, false, nullptr)), u"Brown, Anne");
}

}  // namespace
