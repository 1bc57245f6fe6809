// The message boxes: the record of a message byte by byte, ids handed out
// after a reopen, the four orders, status changes and removals that survive a
// reopen, and a box whose file is damaged or whose disk is full.
#include "MessageContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContactImpl.h"
#include "Data.h"
#include "MessageStoreFixture.h"
#include "StringBuffer.h"
#include "Table.h"
#include "hdk/DeviceLog.h"
#include "hdk/FileFaults.h"
#include "win32/files.h"

namespace {

using GSM::Message;
using GSM::MessageContainer;

ByteList utf16(const std::u16string& text) {
  ByteList bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// A field holding a text: id, kind 5, length, the code units.
ByteList textField(uint32_t id, const std::u16string& text) {
  return words({id, 5, static_cast<uint32_t>(text.size())}) + utf16(text);
}

// The ids of the records in file order.
std::vector<int32_t> idsInFile(const std::u16string& path) {
  RecordDb::Table table;
  std::vector<int32_t> ids;
  if (table.open(path.c_str()).isError()) return ids;
  uint32_t position = 0;
  table.getBeginPosition(position);
  RecordDb::Record record;
  while (table.readRecord(position, record).isOk()) {
    RecordDb::Data id;
    record.getValue(1, id);
    ids.push_back(static_cast<int32_t>(static_cast<RecordDb::Id>(id)));
  }
  return ids;
}

std::vector<int32_t> idsInOrder(MessageContainer& box) {
  std::vector<int32_t> ids;
  for (int i = 0; i < box.size(); ++i) {
    Message* message = box.get(i);
    ids.push_back(message == nullptr ? -1 : message->getId());
  }
  return ids;
}

class MessageBoxTest : public MessageStoreTest {};

TEST_F(MessageBoxTest, MessageIsStoredAsElevenFieldsFromLastToFirst) {
  MessageContainer& inbox = MessageBoxes::inbox();
  Message message(inbox.getNextId());
  message.setStatus(Message::cUnread);
  message.setDate(u"2003-07-04, 09:05");
  message.addContact(StringBuffer(u"12"));
  message.setText(u"Hi");
  message.setServiceCentre(u"+491");
  message.setValidityPeriod(Message::cOneDay);
  message.setUseSameServiceCentre(true);
  message.setRequestStatusReport(false);
  ASSERT_TRUE(inbox.insert(&message));

  // The recipients folder: its name, one contact with seven empty names, kind
  // 0, the mobile number (Id 0) "12" as its default.
  const ByteList contact = ByteList{0xE2} + ByteList(14, 0) + ByteList{0x00, 0x00, 0xB0, 0x00} + utf16(u"12") +
                           ByteList{0, 0, 0xE1};
  const ByteList folder = ByteList{0xF0} + utf16(u"Recipients") + ByteList{0, 0, 0xF1} + contact + ByteList{0xF2};
  ASSERT_EQ(folder.size(), 51u);
  const ByteList expected = words({11}) + words({11, 6, 0xFFFFFFFF}) + words({10, 1, 0}) + words({9, 1, 1}) +
                            words({8, 2, 167}) + textField(7, u"+491") + textField(6, u"Hi") +
                            words({5, 6, 51}) + folder + textField(4, u"12") +
                            textField(3, u"2003-07-04, 09:05") + words({2, 2, 2}) + words({1, 7, 1});
  EXPECT_EQ(readInbox(), expected);

  reopenBoxes();
  Message* read = MessageBoxes::inbox().getById(1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getId(), 1);
  EXPECT_EQ(read->getStatus(), Message::cUnread);
  EXPECT_EQ(std::u16string(read->getDate()), u"2003-07-04, 09:05");
  EXPECT_EQ(std::u16string(read->getTextDb()), u"Hi");
  EXPECT_EQ(std::u16string(read->getServiceCentre()), u"+491");
  EXPECT_EQ(read->getValidityPeriod(), Message::cOneDay);
  EXPECT_TRUE(read->useSameServiceCentre());
  EXPECT_FALSE(read->requestStatusReport());
  ASSERT_EQ(read->getContacts()->size(), 1);
  EXPECT_EQ(firstNumber(*read), u"12");
  EXPECT_TRUE(read->complete());
}

TEST_F(MessageBoxTest, NextIdFollowsTheHighestStoredIdWithinTheRange) {
  struct Case {
    bool outbox;
    std::vector<uint32_t> stored;
    uint32_t next;
  };
  const Case cases[] = {
      {false, {}, 1},
      {false, {41, 7}, 42},
      {false, {0x7FFFFFFF}, 1},
      {true, {}, 0x80000001},
      {true, {0x80000005, 0x80000002}, 0x80000006},
      {true, {0xFFFFFFFE}, 0xFFFFFFFF},
      {true, {0xFFFFFFFF}, 0x80000001},
  };
  for (const Case& c : cases) {
    MessageBoxes::unload();
    DeleteFileW(inboxPath().c_str());
    DeleteFileW(outboxPath().c_str());
    MessageContainer& box = c.outbox ? MessageBoxes::outbox() : MessageBoxes::inbox();
    for (uint32_t id : c.stored) {
      Message message(static_cast<int32_t>(id));
      ASSERT_TRUE(box.insert(&message));
    }
    reopenBoxes();
    MessageContainer& reopened = c.outbox ? MessageBoxes::outbox() : MessageBoxes::inbox();
    EXPECT_EQ(static_cast<uint32_t>(reopened.getNextId()), c.next) << std::hex << c.next;
  }
}

TEST_F(MessageBoxTest, HandedOutIdsWrapToTheFirstOfTheRange) {
  Message last(static_cast<int32_t>(0xFFFFFFFEu));
  ASSERT_TRUE(MessageBoxes::outbox().insert(&last));
  reopenBoxes();
  Message* first = Message::make();
  Message* second = Message::make();
  EXPECT_EQ(static_cast<uint32_t>(first->getId()), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(second->getId()), 0x80000001u);
  first->endEdit(true);
  second->endEdit(true);
  EXPECT_TRUE(MessageBoxes::outbox().isInRange(-1));
  EXPECT_FALSE(MessageBoxes::outbox().isInRange(0));
  EXPECT_FALSE(MessageBoxes::inbox().isInRange(static_cast<int32_t>(0x80000000u)));
}

TEST_F(MessageBoxTest, FourOrders) {
  const int32_t a = storeReceived(u"300", u"a", Message::cRead, u"2003-07-05, 10:00");
  const int32_t b = storeReceived(u"100", u"b", Message::cUnread, u"2003-07-04, 09:05");
  const int32_t c = storeReceived(u"200", u"c", Message::cRead, u"2003-07-04, 09:05");
  const int32_t d = storeReceived(nullptr, u"d", Message::cIncomplete, u"2003-07-06, 00:00");
  MessageContainer& inbox = MessageBoxes::inbox();

  EXPECT_EQ(idsInOrder(inbox), (std::vector<int32_t>{a, b, c, d})) << "by id before any order is chosen";
  inbox.setSortOrder(MessageContainer::cByDate);
  EXPECT_EQ(idsInOrder(inbox), (std::vector<int32_t>{b, c, a, d})) << "equal dates in id order";
  inbox.setSortOrder(MessageContainer::cByName);
  EXPECT_EQ(idsInOrder(inbox), (std::vector<int32_t>{d, b, c, a})) << "no recipient sorts as the empty name";
  inbox.setSortOrder(MessageContainer::cByStatus);
  EXPECT_EQ(idsInOrder(inbox), (std::vector<int32_t>{d, b, a, c}));
  inbox.setSortOrder(17);
  EXPECT_EQ(idsInOrder(inbox), (std::vector<int32_t>{a, b, c, d}));
  EXPECT_EQ(inbox.get(4), nullptr);
  EXPECT_EQ(inbox.get(-1), nullptr);
}

TEST_F(MessageBoxTest, FirstNameIsTheSortName) {
  MessageContainer& inbox = MessageBoxes::inbox();
  Message message(inbox.getNextId());
  ContactImpl zed;
  zed.setText(ContactImpl::cSurname, u"Zed");
  zed.setText(ContactImpl::cGivenName, u"Ann");
  ContactImpl bo;
  bo.setText(ContactImpl::cSurname, u"Bo");
  ASSERT_TRUE(message.getContacts()->add(&zed).isOk());
  ASSERT_TRUE(message.getContacts()->add(&bo).isOk());
  ASSERT_TRUE(inbox.insert(&message));
  storeReceived(u"Abel", u"x", Message::cRead);
  inbox.setSortOrder(MessageContainer::cByName);
  ASSERT_NE(inbox.get(1), nullptr);
  EXPECT_EQ(inbox.get(1)->getId(), message.getId());

  reopenBoxes();
  RecordDb::Table table;
  ASSERT_TRUE(table.open(inboxPath().c_str()).isOk());
  RecordDb::Record record;
  uint32_t position = 0;
  ASSERT_TRUE(table.readRecord(position, record).isOk());
  RecordDb::Data name;
  ASSERT_TRUE(record.getValue(4, name).isOk());
  EXPECT_EQ(std::u16string(static_cast<RecordDb::String>(name)), u"Zed, Ann");
}

TEST_F(MessageBoxTest, FirstWithAStatus) {
  for (int i = 0; i < 5; ++i) storeReceived(u"1", u"x", i == 3 ? Message::cUnread : Message::cRead);
  MessageContainer& inbox = MessageBoxes::inbox();
  EXPECT_EQ(inbox.getFirst(Message::cUnread), 0);
  EXPECT_EQ(inbox.getFirst(Message::cRead), 1);
  EXPECT_EQ(inbox.getFirst(Message::cSent), inbox.size());
  inbox.setSortOrder(MessageContainer::cByStatus);
  EXPECT_EQ(inbox.get(inbox.getFirst(Message::cUnread))->getId(), 4);
}

TEST_F(MessageBoxTest, StatusChangeAndRemovalSurviveAReopen) {
  for (int i = 0; i < 4; ++i) storeReceived(u"1", u"x", Message::cUnread);
  MessageContainer& inbox = MessageBoxes::inbox();
  ASSERT_TRUE(inbox.setStatus(2, Message::cRead).isOk());
  inbox.remove(3);
  EXPECT_EQ(idsInFile(inboxPath()), (std::vector<int32_t>{1, 4, 2})) << "the changed message moves to the end";

  reopenBoxes();
  MessageContainer& reopened = MessageBoxes::inbox();
  EXPECT_EQ(reopened.size(), 3);
  EXPECT_EQ(reopened.getById(3), nullptr);
  ASSERT_NE(reopened.getById(2), nullptr);
  EXPECT_EQ(reopened.getById(2)->getStatus(), Message::cRead);
  reopened.setSortOrder(MessageContainer::cByStatus);
  EXPECT_EQ(idsInOrder(reopened), (std::vector<int32_t>{1, 4, 2}));
  EXPECT_EQ(reopened.getNextId(), 5);
}

TEST_F(MessageBoxTest, MissingIdChangesNoFile) {
  for (int i = 0; i < 2; ++i) storeReceived(u"1", u"x", Message::cUnread);
  MessageContainer& inbox = MessageBoxes::inbox();
  const ByteList before = readInbox();
  const GSM::Result result = inbox.setStatus(9, Message::cRead);
  EXPECT_EQ(result.errorCode(), MessageContainer::kMessageGone);
  EXPECT_EQ(result.functionCode(), 0);
  inbox.remove(9);
  EXPECT_EQ(readInbox(), before);
  EXPECT_EQ(inbox.size(), 2);
}

TEST_F(MessageBoxTest, StatusChangeInterruptedAtAnyWriteKeepsTheMessageOnce) {
  for (int failing = 1; failing <= 6; ++failing) {
    MessageBoxes::unload();
    DeleteFileW(inboxPath().c_str());
    for (int i = 0; i < 3; ++i) storeReceived(u"1", u"x", Message::cUnread);
    MessageContainer& inbox = MessageBoxes::inbox();
    hdk::files::failNth(hdk::files::FaultPoint::Write, failing);
    const GSM::Result result = inbox.setStatus(2, Message::cRead);
    hdk::files::clearFaults();

    reopenBoxes();
    std::vector<int32_t> ids = idsInFile(inboxPath());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 1) << "write " << failing;
    EXPECT_EQ(ids.size(), 3u) << "write " << failing;
    Message* stored = MessageBoxes::inbox().getById(2);
    ASSERT_NE(stored, nullptr);
    if (result.isOk()) {
      EXPECT_EQ(stored->getStatus(), Message::cRead) << "write " << failing;
    } else {
      EXPECT_EQ(result.errorCode(), MessageContainer::kMessageGone);
      EXPECT_EQ(stored->getStatus(), Message::cUnread) << "write " << failing;
    }
  }
}

TEST_F(MessageBoxTest, CompleteMessageReadAfterAnIncompleteOne) {
  MessageContainer& inbox = MessageBoxes::inbox();
  Message incomplete(inbox.getNextId());
  incomplete.setStatus(Message::cIncomplete);
  incomplete.setSegmentationInfo(2);
  incomplete.setPage(1, u"first ");
  ASSERT_TRUE(inbox.insert(&incomplete));
  storeReceived(u"1", u"whole", Message::cRead);

  Message* read = inbox.get(0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getSegmentationInfo(), (std::vector<uint8_t>{2, 6, 255}));
  EXPECT_EQ(std::u16string(read->getTextDb()), u"first ");
  read = inbox.get(1);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->complete());
  EXPECT_EQ(std::u16string(read->getTextDb()), u"whole");
}

// A write cut inside the last record (power gone, disk full) costs that
// record only: the box opens with the others, the damaged bytes are kept
// beside the file and named in the handheld's log, and new messages are stored.
TEST_F(MessageBoxTest, ABoxCutInsideItsLastRecordKeepsTheOthersAndGoesOnStoring) {
  storeReceived(u"1", u"first", Message::cRead);
  storeReceived(u"2", u"second", Message::cUnread);
  reopenBoxes();
  const size_t lastStart = readInbox().size();
  storeReceived(u"3", u"third", Message::cUnread);
  reopenBoxes();
  const ByteList whole = readInbox();
  const std::u16string sidePath = inboxPath() + u".damaged";

  for (size_t cut = lastStart + 1; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    DeleteFileW(sidePath.c_str());
    std::filesystem::remove(hdk::deviceLogFile());
    ASSERT_TRUE(writeFileBytes(inboxPath().c_str(), ByteList(whole.begin(), whole.begin() + static_cast<long>(cut))));
    reopenBoxes();

    MessageContainer& inbox = MessageBoxes::inbox();
    EXPECT_EQ(idsInOrder(inbox), (std::vector<int32_t>{1, 2}));
    ASSERT_NE(inbox.getById(2), nullptr);
    EXPECT_EQ(std::u16string(inbox.getById(2)->getTextDb()), u"second");
    EXPECT_EQ(readFileBytes(sidePath.c_str()), ByteList(whole.begin() + static_cast<long>(lastStart),
                                                        whole.begin() + static_cast<long>(cut)));
    std::ifstream log(hdk::deviceLogFile());
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "messages: Inbox.dat was damaged: 2 messages kept, " + std::to_string(cut - lastStart) +
                        " damaged bytes set aside in Inbox.dat.damaged");

    const int32_t stored = storeReceived(u"4", u"after the damage", Message::cUnread);
    reopenBoxes();
    EXPECT_EQ(idsInOrder(MessageBoxes::inbox()), (std::vector<int32_t>{1, 2, stored}));
  }
}

// With no room for the damaged bytes the file is left as it was and the box
// stays closed, said in the log: nothing is cut that is not kept elsewhere.
TEST_F(MessageBoxTest, DamageThatCannotBeSetAsideLeavesTheFileAsItWas) {
  storeReceived(u"1", u"kept", Message::cUnread);
  reopenBoxes();
  ByteList damaged = readInbox();
  damaged.resize(damaged.size() - 3);
  ASSERT_TRUE(writeFileBytes(inboxPath().c_str(), damaged));

  hdk::files::setDiskFull(true);
  MessageContainer& inbox = MessageBoxes::inbox();
  hdk::files::clearFaults();
  EXPECT_EQ(inbox.size(), 0);
  Message message(inbox.getNextId());
  EXPECT_FALSE(inbox.insert(&message));
  EXPECT_EQ(readInbox(), damaged);
  std::ifstream log(hdk::deviceLogFile());
  std::string line;
  std::getline(log, line);
  EXPECT_EQ(line.rfind("messages: Inbox.dat is damaged and stays closed", 0), 0u) << line;
}

}  // namespace
