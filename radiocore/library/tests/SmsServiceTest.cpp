// The short-message service against the simulated modem (27.005 text mode):
// messages sent page by page, failures on the way, the SIM's messages read
// into the boxes and only then deleted, and the service's own operations.
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DeviceImpl.h"
#include "Library.h"
#include "LibraryFixture.h"
#include "Message.h"
#include "MessageBoxes.h"
#include "Sms.h"
#include "SmsImpl.h"
#include "StatusReportEvent.h"
#include "hdk/FileFaults.h"
#include "hdk/Text.h"
#include "win32/files.h"

namespace {

using Status = DeviceImpl::Status;
using hdk::sim::ShortMessage;
using Calls = std::vector<std::string>;

constexpr char16_t kCentre[] = u"+49 171-076 0000";

class SmsService : public LibraryFixture {
 protected:
  ~SmsService() override { MessageBoxes::unload(); }
  void start(hdk::sim::ModemSettings settings = {}) {
    settings.pinEnabled = false;
    // The program folder, where the boxes lie, exists on an installed handheld.
    std::u16string folder;
    for (const char16_t* part : {u"\\Program Files", u"\\Velmor", u"\\Phone"}) {
      folder += part;
      CreateDirectoryW(folder.c_str(), nullptr);
    }
    MessageBoxes::unload();
    SmsImpl::get().reset();
    hostJacket();
    mountJacketDisk({"Sms.hdm"});
    startModem(std::move(settings));
    ASSERT_TRUE(GSM::initLibrary().isOk());
    libraryStarted_ = true;
    ASSERT_TRUE(pumpUntil([] { return GSM::device.getStatus() == Status::cRunning; }));
    // The storage report after the SIM became ready has been handled.
    ASSERT_TRUE(pumpUntil([this] { return written().find("AT+CPMS?\r") != std::string::npos; }));
    pumpFor(50);
    clearModuleCalls();
  }

  std::string written() { return channel_->written(); }
  std::vector<ShortMessage> sent() {
    std::vector<ShortMessage> messages;
    channel_->control([&](hdk::sim::Modem& modem) { messages = modem.core().messages.sent; });
    return messages;
  }
  void onSim(ShortMessage message) {
    channel_->control([&](hdk::sim::Modem& modem) { modem.core().messages.store(std::move(message)); });
  }
  int usedOnSim() {
    int used = 0;
    channel_->control([&](hdk::sim::Modem& modem) { used = modem.core().messages.used(); });
    return used;
  }
  void behave(const std::function<void(hdk::sim::ModemCore&)>& change) {
    channel_->control([&](hdk::sim::Modem& modem) { change(modem.core()); });
  }

  // Stores the message in the outbox, which starts sending it; returns its id.
  int32_t send(const std::u16string& text, const std::vector<std::u16string>& numbers) {
    GSM::Message* message = GSM::Message::make();
    EXPECT_NE(message, nullptr);
    const int32_t id = message->getId();
    message->setText(text.c_str());
    message->setServiceCentre(kCentre);
    for (const std::u16string& number : numbers) message->addContact(StringBuffer(number.c_str()));
    const GSM::Result stored = message->endEdit(false);
    EXPECT_TRUE(stored.isOk()) << hdk::toUtf8(stored.getErrorMessage());
    return id;
  }
  bool called(const std::string& call) {
    return pumpUntil([&] {
      const Calls calls = moduleCalls();
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    });
  }
  bool completed() {
    return pumpUntil([] {
      const Calls calls = moduleCalls();
      return std::any_of(calls.begin(), calls.end(),
                         [](const std::string& c) { return c.rfind("Sms.hdm openSendingCompletion", 0) == 0; });
    });
  }
  std::string completion() {
    for (const std::string& call : moduleCalls()) {
      if (call.rfind("Sms.hdm openSendingCompletion ", 0) == 0) return call.substr(30);
    }
    return {};
  }
  // The id of the first new-message notification; 0 when none came.
  int32_t notifiedId() {
    const std::string call = "Sms.hdm openMessageNotification ";
    int32_t id = 0;
    pumpUntil([&] {
      for (const std::string& c : moduleCalls()) {
        if (c.rfind(call, 0) == 0) id = std::stoi(c.substr(call.size()));
      }
      return id != 0;
    });
    return id;
  }
  static GSM::Message::Status statusOf(int32_t id) {
    GSM::Message* message = GSM::sms.getById(id);
    return message != nullptr ? message->getStatus() : GSM::Message::cDeleted;
  }
  static std::u16string textOf(int32_t id) {
    GSM::Message* message = GSM::sms.getById(id);
    return message != nullptr && message->getTextDb() != nullptr ? message->getTextDb() : u"";
  }
};

std::u16string letters(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  return text;
}

std::string ascii(const std::u16string& text) { return hdk::toUtf8(text); }

TEST_F(SmsService, EachPageGoesToEachRecipientWithItsNumberAndTheMessageIsSent) {
  start();
  const std::u16string text = letters(200);
  const int32_t id = send(text, {u"0171 111", u"+49 (172) 222"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "0,1");  // success, more than one page
  EXPECT_EQ(statusOf(id), GSM::Message::cSent);
  // The centre in its text form, the sending options, then the pages.
  EXPECT_NE(written().find("AT+CSCA=\"+491710760000\"\rAT+CMGF=1;+CSMP=17,255\rAT+CMGS=\"0171111\"\r"),
            std::string::npos);
  const std::vector<ShortMessage> pages = sent();
  ASSERT_EQ(pages.size(), 4u);
  const std::string first = "1/2 " + ascii(text.substr(0, 156));
  const std::string second = "2/2 " + ascii(text.substr(156));
  EXPECT_EQ(pages[0].address, "0171111");
  EXPECT_EQ(pages[0].text, first);
  EXPECT_EQ(pages[1].text, second);
  EXPECT_EQ(pages[2].address, "+49172222");
  EXPECT_EQ(pages[2].text, first);
  EXPECT_EQ(pages[3].text, second);
  const std::string prefix = "Sms.hdm openSendingNotification " + std::to_string(id);
  EXPECT_TRUE(called(prefix + ",0,1,2,1,1"));
  EXPECT_TRUE(called(prefix + ",1,2,2,1,1"));
}

TEST_F(SmsService, AThreePageAndAOnePageMessage) {
  start();
  const std::u16string longText = letters(400);
  const int32_t longId = send(longText, {u"0171111"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "0,1");
  clearModuleCalls();
  const int32_t shortId = send(u"Hello", {u"0171111"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "0,0");
  const std::vector<ShortMessage> pages = sent();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].text, "1/3 " + ascii(longText.substr(0, 156)));
  EXPECT_EQ(pages[1].text, "2/3 " + ascii(longText.substr(156, 156)));
  EXPECT_EQ(pages[2].text, "3/3 " + ascii(longText.substr(312)));
  EXPECT_EQ(pages[3].text, "Hello");
  EXPECT_EQ(statusOf(longId), GSM::Message::cSent);
  EXPECT_EQ(statusOf(shortId), GSM::Message::cSent);
}

TEST_F(SmsService, CharactersWithoutACodeNeverEndOrEscapeTheTextEntry) {
  start();
  // Xi's code is Ctrl-Z; the euro sign, "[" and "^" have none; a typed Ctrl-Z
  // and escape are dropped.
  const std::u16string text = u"aΞb€c[d^e\x1A" u"f\x1Bg";
  const int32_t id = send(text, {u"0171111"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "0,0");
  const std::string wire = written();
  const std::string page = std::string("AT+CMGS=\"0171111\"\ra?b?c?d?efg") + '\x1A';
  EXPECT_NE(wire.find(page), std::string::npos);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), '\x1A'), 1);
  EXPECT_EQ(wire.find('\x1B'), std::string::npos);
  EXPECT_EQ(wire.find('\xFF'), std::string::npos);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].text, "a?b?c?d?efg");
  // The outbox keeps what the user wrote.
  EXPECT_EQ(textOf(id), text);
}

TEST_F(SmsService, AFailingPageStopsTheMessageAndMarksItFailed) {
  start();
  behave([](hdk::sim::ModemCore& core) { core.behaviour.failNextSend = 500; });
  const int32_t id = send(letters(200), {u"0171111", u"0172222"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "500,0");
  EXPECT_EQ(statusOf(id), GSM::Message::cFailed);
  EXPECT_TRUE(sent().empty());
  // No further page and no further recipient.
  const std::string wire = written();
  EXPECT_EQ(wire.find("AT+CMGS=\"0172222\""), std::string::npos);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), '\x1A'), 1);
}

TEST_F(SmsService, AMessageQueuedBehindARefusedOneIsStillSent) {
  start();
  behave([](hdk::sim::ModemCore& core) { core.behaviour.failNextSend = 500; });
  const int32_t refused = send(u"one", {u"0171111"});
  const int32_t next = send(u"two", {u"0172222"});
  ASSERT_TRUE(pumpUntil([&] {
    const Calls calls = moduleCalls();
    return std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
             return c.rfind("Sms.hdm openSendingCompletion", 0) == 0;
           }) == 2;
  })) << written();
  EXPECT_EQ(statusOf(refused), GSM::Message::cFailed);
  EXPECT_EQ(statusOf(next), GSM::Message::cSent) << written();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].address, "0172222");
}

TEST_F(SmsService, APageLeftWithoutItsPromptIsEscapedAndTheModemTakesCommandsAgain) {
  start();
  // The modem does not prompt again after the carriage return inside the text.
  behave([](hdk::sim::ModemCore& core) { core.behaviour.promptAfterCarriageReturn = false; });
  const int32_t failed = send(u"line one\r\nline two", {u"0171111"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(statusOf(failed), GSM::Message::cFailed);
  const std::string wire = written();
  const size_t escape = wire.find('\x1B');
  ASSERT_NE(escape, std::string::npos);
  EXPECT_EQ(wire.find('\x1A'), std::string::npos);
  EXPECT_TRUE(sent().empty());
  // The next message goes out whole, not appended to the abandoned text.
  behave([](hdk::sim::ModemCore& core) { core.behaviour.promptAfterCarriageReturn = true; });
  clearModuleCalls();
  const int32_t next = send(u"next", {u"0171111"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(statusOf(next), GSM::Message::cSent);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].text, "next");
}

// The send's pauses between its offers to a busy SIM are on the library's
// clock: at the fixture's fast clock they would not outlast the SIM's reading.
class SmsServiceInRealTime : public SmsService {
 protected:
  SmsServiceInRealTime() { runInRealTime(); }
};

// Sent in the first seconds after the PIN: the SIM answers "SIM busy" until
// it has read its files, and the message goes once it has.
TEST_F(SmsServiceInRealTime, AMessageSentWhileTheSimReadsItsFilesGoesOnceItIsReady) {
  start();
  behave([](hdk::sim::ModemCore& core) { core.sim.setFilesReady(false); });
  const int32_t id = send(u"early", {u"0171111"});
  // The SIM has its files once it has refused the centre twice.
  const std::string centre = "AT+CSCA=\"+491710760000\"\r";
  ASSERT_TRUE(pumpUntil([&] {
    const std::string wire = written();
    const size_t first = wire.find(centre);
    return first != std::string::npos && wire.find(centre, first + 1) != std::string::npos;
  })) << written();
  behave([](hdk::sim::ModemCore& core) { core.sim.setFilesReady(true); });
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "0,0");
  EXPECT_EQ(statusOf(id), GSM::Message::cSent);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].text, "early");
}

TEST_F(SmsService, ANetworkAnswerAfterTwentyFiveSecondsStillSucceeds) {
  hdk::sim::ModemSettings settings;
  settings.smsSendDelay = hdk::sim::Milliseconds(25000);
  start(settings);
  const int32_t id = send(u"slow", {u"0171111"});
  ASSERT_TRUE(completed());
  EXPECT_EQ(completion(), "0,0");
  EXPECT_EQ(statusOf(id), GSM::Message::cSent);
}

ShortMessage received(const std::string& from, const std::string& text, ShortMessage::Stat stat) {
  ShortMessage m;
  m.kind = ShortMessage::Kind::Deliver;
  m.stat = stat;
  m.address = from;
  m.scts = "26/12/14,10:00:00+04";
  m.sca = "+491710760000";
  m.firstOctet = 4 + 0x80;  // reply path
  m.text = text;
  return m;
}

TEST_F(SmsService, SimMessagesAreStoredInTheirBoxesAndOnlyThenDeleted) {
  start();
  onSim(received("+491711234", "Hi there", ShortMessage::Stat::RecRead));
  ShortMessage stored;
  stored.kind = ShortMessage::Kind::Submit;
  stored.stat = ShortMessage::Stat::StoSent;
  stored.address = "0172222";
  stored.firstOctet = 17 + 0x20 + 0x80;
  stored.vp = 71;
  stored.sca = "+491710760000";
  stored.text = "Sent\r\nearlier";
  onSim(stored);
  ShortMessage report;
  report.kind = ShortMessage::Kind::StatusReport;
  report.stat = ShortMessage::Stat::RecRead;
  report.firstOctet = 6;
  report.address = "0173333";
  report.scts = "26/12/14,10:00:00+04";
  report.dischargeTime = "26/12/14,10:00:05+04";
  report.status = 0;
  onSim(report);
  const int inboxBefore = GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate)->size();

  // The storage report, then the read-out of every location.
  SmsImpl::get().queryModemSettings();
  ASSERT_TRUE(called("Sms.hdm openSimNotification 3,30")) << ::testing::PrintToString(moduleCalls()) << written();
  ASSERT_TRUE(GSM::sms.moveSimMessages().isOk());
  ASSERT_TRUE(called("Sms.hdm openSimNotification -1,-1"));
  ASSERT_TRUE(pumpUntil([this] { return usedOnSim() == 0; }));

  GSM::MessageContainer* inbox = GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate);
  ASSERT_EQ(inbox->size(), inboxBefore + 2);
  GSM::MessageContainer* outbox = GSM::sms.getBox(GSM::Sms::cOutbox, GSM::MessageContainer::cByDate);
  ASSERT_EQ(outbox->size(), 1);
  GSM::Message* out = outbox->get(0);
  EXPECT_EQ(out->getStatus(), GSM::Message::cSent);
  EXPECT_EQ(out->getValidityPeriod(), 71);
  EXPECT_TRUE(out->useSameServiceCentre());
  EXPECT_TRUE(out->requestStatusReport());
  EXPECT_EQ(std::u16string(out->getTextDb()), u"Sent\r\nearlier");

  std::vector<std::u16string> texts;
  for (int i = 0; i < inbox->size(); ++i) {
    GSM::Message* in = inbox->get(i);
    texts.push_back(in->getTextDb() ? in->getTextDb() : u"");
    if (texts.back() == u"Hi there") {
      EXPECT_EQ(in->getStatus(), GSM::Message::cRead);
      EXPECT_TRUE(in->useSameServiceCentre());
      EXPECT_EQ(in->getContacts()->size(), 1);
    } else {
      EXPECT_EQ(in->getContacts()->size(), 0);
    }
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Hi there"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      u"Status Report\rRecipient: 0173333\rResult: Message received by SME (0)"),
            texts.end());
  // Three reads, each followed by its delete.
  EXPECT_NE(written().find("AT+CMGF=1;+CSDH=1;+CMGR=1\r"), std::string::npos);
  EXPECT_NE(written().find("AT+CMGD=3\r"), std::string::npos);
}

TEST_F(SmsService, AUcsTwoMessageFromTheSimIsStoredAsItsCharacters) {
  start();
  ShortMessage m = received("+491711234", std::string("\x04\x1F\x04\x40\x00\x21", 6), ShortMessage::Stat::RecUnread);
  m.dcs = 8;
  onSim(m);
  ASSERT_TRUE(SmsImpl::startRead(1, true, false).isOk());
  const int32_t id = notifiedId();
  EXPECT_EQ(textOf(id), u"Пр!");
}

TEST_F(SmsService, AMessageTheInboxCannotTakeStaysOnTheSim) {
  start();
  onSim(received("+491711234", "Keep me", ShortMessage::Stat::RecUnread));
  const int inboxBefore = GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate)->size();
  // Every write of the store fails while the read completes.
  hdk::files::failNth(hdk::files::FaultPoint::Write, 1);
  ASSERT_TRUE(SmsImpl::startRead(1, true, false).isOk());
  ASSERT_TRUE(pumpUntil([this] { return written().find("AT+CMGF=1;+CSDH=1;+CMGR=1\r") != std::string::npos; }));
  pumpFor(300);
  hdk::files::clearFaults();
  EXPECT_EQ(GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate)->size(), inboxBefore);
  EXPECT_EQ(written().find("AT+CMGD=1"), std::string::npos);
  EXPECT_EQ(usedOnSim(), 1);
  // Read again with a working store, it moves.
  ASSERT_TRUE(SmsImpl::startRead(1, true, false).isOk());
  ASSERT_TRUE(pumpUntil([this] { return usedOnSim() == 0; }));
  EXPECT_EQ(GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate)->size(), inboxBefore + 1);
}

TEST_F(SmsService, TheUnreadScanReadsListedMessagesAsUnread) {
  start();
  onSim(received("+491711234", "one", ShortMessage::Stat::RecUnread));
  onSim(received("+491711234", "two", ShortMessage::Stat::RecRead));
  // A later report for the same SIM scans instead of asking the user.
  SmsImpl::get().setSimUnchanged(true);
  SmsImpl::get().queryModemSettings();
  ASSERT_TRUE(pumpUntil([this] { return usedOnSim() == 1; }));
  EXPECT_NE(written().find("AT+CMGF=0;+CMGL=0;+CMGF=1\r"), std::string::npos);
  const int32_t id = notifiedId();
  GSM::Message* message = GSM::sms.getById(id);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getStatus(), GSM::Message::cUnread);
  EXPECT_EQ(std::u16string(message->getTextDb()), u"one");
}

TEST_F(SmsService, AStatusReportBecomesAnUnreadInboxMessageAboutItsRecipient) {
  start();
  // The message the report is about, as the outbox holds it.
  const int32_t sentId = send(u"Are you there?", {u"0173333"});
  ASSERT_TRUE(completed());
  clearModuleCalls();
  (new StatusReportEvent(0, u"0173333", 7))->dispatch();
  const int32_t id = notifiedId();
  EXPECT_EQ(statusOf(id), GSM::Message::cUnread);
  EXPECT_EQ(textOf(id), u"Status Report\rRecipient: 0173333\rResult: Message received by SME (0)");
  EXPECT_EQ(statusOf(sentId), GSM::Message::cSent);
}

// The status strip, the phone's status controls and the SMS notification
// all ask this one question; asking it leaves the box in the order its list
// shows.
TEST_F(SmsService, UnreadMessagesAreCountedWithoutSortingTheInbox) {
  start();
  EXPECT_EQ(GSM::sms.countUnread(), 0);
  (new StatusReportEvent(0, u"0171", 1))->dispatch();
  (new StatusReportEvent(0, u"0172", 2))->dispatch();
  (new StatusReportEvent(0, u"0173", 3))->dispatch();
  GSM::MessageContainer* inbox = GSM::sms.getBox(GSM::Sms::cInbox, GSM::MessageContainer::cByDate);
  ASSERT_EQ(inbox->size(), 3);
  ASSERT_TRUE(GSM::sms.setStatus(inbox->get(1)->getId(), GSM::Message::cRead).isOk());
  std::vector<int32_t> order;
  for (int i = 0; i < inbox->size(); ++i) order.push_back(inbox->get(i)->getId());

  EXPECT_EQ(GSM::sms.countUnread(), 2);
  std::vector<int32_t> after;
  for (int i = 0; i < inbox->size(); ++i) after.push_back(inbox->get(i)->getId());
  EXPECT_EQ(after, order);
}

TEST_F(SmsService, StatusChangesOfTheOutboxAndReplies) {
  start();
  const int32_t id = send(u"draft", {u"0171111"});
  ASSERT_TRUE(completed());
  const GSM::Result refused = GSM::sms.setStatus(id, GSM::Message::cRead);
  EXPECT_EQ(refused.functionCode(), 4159);
  EXPECT_EQ(refused.errorCode(), 4208u);
  // Send now sends it again.
  clearModuleCalls();
  EXPECT_TRUE(GSM::sms.setStatus(id, GSM::Message::cSendNow).isOk());
  ASSERT_TRUE(completed());
  EXPECT_EQ(sent().size(), 2u);
  // A reply goes to the module's editor with the text and the first contact.
  clearModuleCalls();
  EXPECT_TRUE(GSM::sms.reply(id).isOk());
  EXPECT_EQ(moduleCalls(), (Calls{"Sms.hdm editMessage 5 1 draft"}));
  const GSM::Result gone = GSM::sms.forward(0x12345);
  EXPECT_EQ(gone.functionCode(), 4148);
  EXPECT_EQ(gone.errorCode(), 4227u);
  EXPECT_TRUE(GSM::sms.setStatus(id, GSM::Message::cDeleted).isOk());
  EXPECT_EQ(GSM::sms.getById(id), nullptr);
}

int32_t storeReceived(const char16_t* text, const char16_t* date) {
  GSM::MessageContainer& inbox = MessageBoxes::inbox();
  GSM::Message message(inbox.getNextId());
  message.setStatus(GSM::Message::cUnread);
  message.setText(text);
  if (date != nullptr) message.setDate(date);
  EXPECT_TRUE(inbox.insert(&message));
  return message.getId();
}

TEST_F(SmsService, NewMessagesGoToTheEditorAndAnOpenedMessageIsRead) {
  start();
  EXPECT_TRUE(GSM::sms.newMessage(static_cast<const WCHAR*>(u"0171111")).isOk());
  EXPECT_TRUE(GSM::sms.newMessage(static_cast<const WCHAR*>(nullptr)).isOk());
  EXPECT_EQ(moduleCalls(), (Calls{"Sms.hdm initModule", "Sms.hdm editMessage 6 1 ", "Sms.hdm editMessage 6 0 "}));
  const int32_t id = storeReceived(u"news", nullptr);
  clearModuleCalls();
  EXPECT_TRUE(GSM::sms.openMessage(id).isOk());
  EXPECT_EQ(moduleCalls(), (Calls{"Sms.hdm openMessage " + std::to_string(id)}));
  EXPECT_EQ(statusOf(id), GSM::Message::cRead);
}

TEST_F(SmsService, OldMessagesAreDeletedAndAnUnreadableDateIsPassedOver) {
  start();
  const int32_t old = storeReceived(u"old", u"2003-07-04, 09:05");
  const int32_t odd = storeReceived(u"odd", u"sometime");
  const int32_t recent = storeReceived(u"recent", nullptr);  // dated now
  EXPECT_TRUE(GSM::sms.deleteOlderThan(GSM::Sms::cInbox, 1).isOk());
  EXPECT_EQ(GSM::sms.getById(old), nullptr);
  EXPECT_NE(GSM::sms.getById(odd), nullptr);
  EXPECT_NE(GSM::sms.getById(recent), nullptr);
  EXPECT_TRUE(GSM::sms.deleteOlderThan(GSM::Sms::cInbox, 0).isOk());
  EXPECT_EQ(GSM::sms.getById(recent), nullptr);
  EXPECT_NE(GSM::sms.getById(odd), nullptr);
}

TEST(SmsOperations, PagesAndSendableCharacters) {
  int length = -1;
  int pages = -1;
  GSM::sms.countPages(nullptr, length, pages);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(pages, 0);
  const std::u16string text = letters(161);
  GSM::sms.countPages(text.c_str(), length, pages);
  EXPECT_EQ(length, 161);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(GSM::sms.toSendable(u'á'), u'a');
  EXPECT_EQ(GSM::sms.toSendable(u'ç'), u'Ç');
  EXPECT_EQ(GSM::sms.toSendable(u'€'), 0);
  EXPECT_TRUE(GSM::sms.isOutbox(static_cast<int32_t>(0x80000001u)));
  EXPECT_FALSE(GSM::sms.isOutbox(1));
  EXPECT_EQ(GSM::sms.getBox(2, GSM::MessageContainer::cByDate), nullptr);
}

}  // namespace
