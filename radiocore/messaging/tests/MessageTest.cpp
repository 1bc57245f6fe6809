// Messages: ids from the outbox, bounded texts, pages of long messages, the
// date as a file time, and the end of an edit storing into the right box.
#include "Message.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MessageStoreFixture.h"
#include "SmsEventHandler.h"
#include "StringBuffer.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace {

using GSM::Message;

// A missing text reads as an empty one here, because a string must not be built from a null
// pointer. Tests that care about the difference check getTextDb() themselves.
std::u16string text(const Message& message) {
  return message.getTextDb() == nullptr ? std::u16string() : std::u16string(message.getTextDb());
}

// The tests only construct one of these to start hearing status changes; no separate registration
// call is made.
class RecordingHandler : public GSM::SmsEventHandler {
 public:
  void eventMessageStatusChanged(int32_t id, Message::Status status) override { events.emplace_back(id, status); }
  std::vector<std::pair<int32_t, Message::Status>> events;
};

class MessageTest : public MessageStoreTest {};

// Outbox ids start at 0x80000001, which is negative as an int32_t. The second message gets the
// next id although the first was not stored, so numbers are handed out by make() and not by
// storing.
TEST_F(MessageTest, NewMessagesTakeConsecutiveOutboxIds) {
  Message* first = Message::make();
  Message* second = Message::make();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->getId(), static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(second->getId(), first->getId() + 1);
  EXPECT_EQ(first->getStatus(), Message::cNotSent);
  EXPECT_TRUE(first->complete());
  // Passing true drops the edit, so neither message reaches a box. The tests never delete a
  // message from make() and do not touch it after endEdit().
  first->endEdit(true);
  second->endEdit(true);
}

TEST_F(MessageTest, NewMessageIsDatedNowInTheDateFormat) {
  // The third field is the day of the week, which SetLocalTime ignores; 9 is the day, and the time
  // is 07:04.
  SYSTEMTIME now{2026, 3, 0, 9, 7, 4, 0, 0};
  ASSERT_TRUE(SetLocalTime(&now));
  Message message(5);
  // The clock may have moved on by a minute while the message was built.
  const std::u16string date(message.getDate());
  // Sixteen characters stop before the last digit of the minute, so 07:04 to 07:09 all pass. The
  // size check then covers the seventeenth.
  EXPECT_EQ(date.substr(0, 16), u"2026-03-09, 07:0") << std::string(date.begin(), date.end());
  EXPECT_EQ(date.size(), 17u);
}

TEST_F(MessageTest, DateReadsBackAsLocalFileTime) {
  Message message(5);
  message.setDate(u"2003-07-04, 09:05");
  const FILETIME time = message.date();
  // 4 July 2003 09:05:00.000 in 100-ns units since 1601, no zone shift.
  EXPECT_EQ(time.dwHighDateTime, 0x01C3420Bu);
  // The two halves form one 64-bit count: 147,011 days plus 32,700 seconds for 09:05 make
  // 12,701,783,100 seconds, times ten million.
  EXPECT_EQ(time.dwLowDateTime, 0x58E54600u);
}

TEST_F(MessageTest, BoundedTextsKeepTheirFirstCharacters) {
  Message message(5);
  // The service centre keeps 19 of these 25 digits, and the date below keeps 25 characters, so
  // each field has its own limit. Null clears the field to an empty string, and the getter still
  // returns a usable pointer.
  message.setServiceCentre(u"1234567890123456789012345");
  EXPECT_EQ(std::u16string(message.getServiceCentre()), u"1234567890123456789");
  message.setDate(u"2003-07-04, 09:05 and far too long");
  EXPECT_EQ(std::u16string(message.getDate()), u"2003-07-04, 09:05 and far");
  message.setServiceCentre(nullptr);
  EXPECT_EQ(std::u16string(message.getServiceCentre()), u"");
}

TEST_F(MessageTest, TextIsCopiedAndRemovedByNull) {
  Message message(5);
  std::u16string source = u"Hello";
  message.setText(source.c_str());
  // Changing the source after the call shows that setText() took its own copy. getText() returns
  // another copy, which the caller must free with delete[], while getTextDb() hands nothing over.
  source[0] = u'J';
  WCHAR* copy = message.getText();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy), u"Hello");
  delete[] copy;
  message.setText(nullptr);
  EXPECT_EQ(message.getTextDb(), nullptr);
  EXPECT_EQ(message.getText(), nullptr);
}

// The segmentation info holds the page count first, then one byte per page, with 255 standing for
// a page still awaited.
TEST_F(MessageTest, PagesJoinInPageOrderUntilComplete) {
  Message message(7);
  ASSERT_TRUE(message.setSegmentationInfo(3).isOk());
  EXPECT_EQ(message.getSegmentationInfo(), (std::vector<uint8_t>{3, 255, 255, 255}));

  // Page 2 arrives first, so page 1 has to be put in front of text already there: "bb" becomes
  // "abb".
  ASSERT_TRUE(message.setPage(2, u"bb").isOk());
  ASSERT_TRUE(message.setPage(1, u"a").isOk());
  EXPECT_EQ(text(message), u"abb");
  EXPECT_EQ(message.getSegmentationInfo(), (std::vector<uint8_t>{3, 1, 2, 255}));
  EXPECT_FALSE(message.complete());

  // A page already received keeps its text; pages out of range change nothing.
  ASSERT_TRUE(message.setPage(1, u"X").isOk());
  // With three pages expected, 4 and 0 are both out of range. The calls still report success, so a
  // caller cannot tell from the result that the page was ignored.
  ASSERT_TRUE(message.setPage(4, u"dddd").isOk());
  ASSERT_TRUE(message.setPage(0, u"dddd").isOk());
  EXPECT_EQ(text(message), u"abb");

  // The last awaited page drops the segmentation info altogether; an empty info is what a complete
  // message has.
  ASSERT_TRUE(message.setPage(3, u"ccc").isOk());
  EXPECT_EQ(text(message), u"abbccc");
  EXPECT_TRUE(message.complete());
  EXPECT_TRUE(message.getSegmentationInfo().empty());
}

// A message without segmentation info counts as complete, so a late page is accepted but not
// added. A count of zero or a null info must not turn it back into an incomplete one.
TEST_F(MessageTest, PageOfACompleteMessageChangesNothing) {
  Message message(7);
  message.setText(u"whole");
  ASSERT_TRUE(message.setPage(1, u"more").isOk());
  EXPECT_EQ(text(message), u"whole");
  message.setSegmentationInfo(0);
  message.setSegmentationInfo(nullptr, 4);
  EXPECT_TRUE(message.complete());
}

// 255 is the largest count a uint8_t can hold, and a byte-sized counter compared with it would
// wrap to 0 and never finish. Going from 255 down to 1 also makes each page go in front of all
// those stored before.
TEST_F(MessageTest, ManyPagesNeverWrapThePageWalk) {
  Message message(7);
  ASSERT_TRUE(message.setSegmentationInfo(255).isOk());
  for (int page = 255; page >= 1; --page) ASSERT_TRUE(message.setPage(static_cast<uint8_t>(page), u"p").isOk());
  EXPECT_TRUE(message.complete());
  EXPECT_EQ(text(message), std::u16string(255, u'p'));
}

// A buffer without a string and one with an empty string are both ignored. A real number makes a
// new contact with that number filed as mobile and no name, which may read as null or as empty.
TEST_F(MessageTest, AddContactKeepsTheNumberAndIgnoresAnEmptyOne) {
  Message message(5);
  message.addContact(StringBuffer());
  message.addContact(StringBuffer(u""));
  EXPECT_EQ(message.getContacts()->size(), 0);
  message.addContact(StringBuffer(u"+4917012345"));
  ASSERT_EQ(message.getContacts()->size(), 1);
  GSM::Contact* contact = message.getContacts()->get(0);
  ASSERT_EQ(contact->getNumbers()->size(), 1);
  EXPECT_EQ(contact->getNumbers()->get(0)->getId(), GSM::PhoneNumber::cMobile);
  EXPECT_EQ(firstNumber(message), u"+4917012345");
  const WCHAR* name = contact->getName(5, 0, false, nullptr);
  EXPECT_TRUE(name == nullptr || name[0] == 0);
}

TEST_F(MessageTest, CopyOwnsItsBuffers) {
  Message source(5);
  source.setText(u"one");
  source.setSegmentationInfo(2);
  source.addContact(StringBuffer(u"123"));
  {
    // The copy gets a page and is destroyed at the end of this block. The source must still show
    // both pages as awaited afterwards, which fails if the two share a buffer.
    Message copy(source);
    copy.setPage(1, u"x");
    EXPECT_EQ(copy.getContacts()->size(), 1);
  }
  Message assigned(9);
  // Assignment takes over the id as well: 9 becomes 5.
  assigned = source;
  EXPECT_EQ(text(assigned), u"one");
  EXPECT_EQ(assigned.getId(), 5);
  EXPECT_EQ(source.getSegmentationInfo(), (std::vector<uint8_t>{2, 255, 255}));
}

// Read, sent and send-now messages go to the inbox, the other three to the outbox. The boxes are
// not emptied between cases, so the running counts end at three each.
TEST_F(MessageTest, EndEditStoresByStatusAndTellsTheHandlers) {
  struct Case {
    Message::Status status;
    bool outbox;
  };
  const Case cases[] = {{Message::cRead, false},      {Message::cNotSent, true}, {Message::cReplied, true},
                        {Message::cForwarded, true}, {Message::cSent, false},    {Message::cSendNow, false}};
  RecordingHandler handler;
  int inboxCount = 0;
  int outboxCount = 0;
  for (const Case& c : cases) {
    Message* message = Message::make();
    ASSERT_NE(message, nullptr);
    // The id is saved before endEdit(), and the stored message is then looked up by it. It keeps
    // the number it got from make() even when it lands in the inbox.
    const int32_t id = message->getId();
    message->setStatus(c.status);
    message->setText(u"text");
    ASSERT_TRUE(message->endEdit(false).isOk());
    (c.outbox ? outboxCount : inboxCount) += 1;
    // Checking both sizes each time catches a message stored in the wrong box as well as one
    // stored in both.
    EXPECT_EQ(MessageBoxes::inbox().size(), inboxCount) << c.status;
    EXPECT_EQ(MessageBoxes::outbox().size(), outboxCount) << c.status;
    GSM::MessageContainer& box = c.outbox ? MessageBoxes::outbox() : MessageBoxes::inbox();
    ASSERT_NE(box.getById(id), nullptr);
    EXPECT_EQ(box.getById(id)->getStatus(), c.status);
    ASSERT_FALSE(handler.events.empty());
    EXPECT_EQ(handler.events.back(), std::make_pair(id, c.status));
  }
  // One event for each case: a repeated announcement would pass the check of the last event but
  // not this one.
  EXPECT_EQ(handler.events.size(), std::size(cases));
}

// The status would have sent the message to the inbox, but a discarded edit is still a success,
// with both boxes empty and no handler told.
TEST_F(MessageTest, DiscardedEditStoresNothing) {
  RecordingHandler handler;
  Message* message = Message::make();
  ASSERT_NE(message, nullptr);
  message->setStatus(Message::cRead);
  EXPECT_TRUE(message->endEdit(true).isOk());
  EXPECT_EQ(MessageBoxes::inbox().size(), 0);
  EXPECT_EQ(MessageBoxes::outbox().size(), 0);
  EXPECT_TRUE(handler.events.empty());
}

TEST_F(MessageTest, EditThatCannotBeStoredIsReportedAndAnnouncedToNoOne) {
  // A folder in the inbox file's place: the box cannot open, nothing can be
  // stored in it.
  ASSERT_TRUE(CreateDirectoryW(inboxPath().c_str(), nullptr));
  RecordingHandler handler;
  Message* message = Message::make();
  ASSERT_NE(message, nullptr);
  // This status selects the inbox, the box whose path is blocked; a status that belongs to the
  // outbox would not meet the folder.
  message->setStatus(Message::cRead);
  const GSM::Result result = message->endEdit(false);
  EXPECT_FALSE(result.isOk());
  EXPECT_EQ(result.functionCode(), Message::kCannotStoreData);
  EXPECT_TRUE(handler.events.empty());
}

}  // namespace
