// The call history: the bytes of "CallHist.dat", a restart, damaged and
// older files, and the missed calls.
#include <vector>

#include "CallBench.h"
#include "CallCodes.h"
#include "CallId.h"
#include "FileHandle.h"
#include "MissedCallsImpl.h"
#include "ServiceBench.h"
#include "win32/cursor.h"
#include "win32/files.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes readFile() {
  FileHandle file;
  if (!file.open(u"\\CallHist.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0).isOk()) return {};
  Bytes bytes(GetFileSize(file.getHandle(), nullptr));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file.getHandle(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  return bytes;
}

void writeFile(const Bytes& bytes) {
  FileHandle file;
  ASSERT_TRUE(file.open(u"\\CallHist.dat", GENERIC_WRITE, 0, CREATE_ALWAYS, 0).isOk());
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.getHandle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

void word(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The byte form of a contact holding one mobile number: the marker, seven
// empty texts, name kind 0, default kind 0 (mobile), the number, the end.
Bytes contactBytes(const std::u16string& number) {
  Bytes out{0xE2};
  for (int i = 0; i < 7; ++i) out.insert(out.end(), {0, 0});
  out.insert(out.end(), {0x00, 0x00, 0xB0, 0x00});
  for (char16_t c : number) out.insert(out.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8)});
  out.insert(out.end(), {0, 0, 0xE1});
  return out;
}

class CallHistory : public CallBench {
 protected:
  CallImpl* finished(const char16_t* number, GSM::Call::State initial, uint64_t start, bool connected) {
    auto* call = new CallImpl(ContactImpl(number), initial, 0);
    call->setStartTime(start);
    if (connected) call->markConnected();
    return call;
  }
  CallHistoryImpl& history = CallHistoryImpl::instance();
};

TEST_F(CallHistory, ARecordIsTheContactPaddedThenTheTail) {
  CallImpl* call = finished(u"12", GSM::Call::cOutgoing, 0x0123456789ABCDEFull, true);
  call->setDuration(65);
  call->setPresentation(GSM::Call::cNumberRestricted);
  const uint32_t id = call->id();
  history.add(call, false, true);

  Bytes expected{0, 0, 0, 0};
  const Bytes contact = contactBytes(u"12");
  expected.insert(expected.end(), contact.begin(), contact.end());
  expected.insert(expected.end(), (4 - contact.size() % 4) % 4, 0);
  word(expected, id);
  word(expected, 13);  // connected outgoing
  word(expected, 0);
  word(expected, 65);
  word(expected, 0x89ABCDEF);
  word(expected, 0x01234567);
  expected.insert(expected.end(), {0, 0, 0, 0});  // roaming, incoming, unused
  word(expected, 3);
  EXPECT_EQ(readFile(), expected);
}

TEST_F(CallHistory, TheHistorySurvivesARestartAndTheMissedCallsDoNot) {
  history.add(finished(u"0301", GSM::Call::cIncoming, 200, false), true, true);
  history.add(finished(u"0302", GSM::Call::cOutgoing, 100, true), false, true);
  ASSERT_EQ(GSM::Phone::getMissedCalls()->size(), 1);
  const Bytes saved = readFile();

  history.clear();
  ASSERT_TRUE(history.load().isOk());
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history.get(0)->getState(), GSM::Call::cConnectedOutgoing);  // the earlier start comes first
  EXPECT_EQ(history.get(1)->getState(), GSM::Call::cUnansweredIncoming);
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);
  GSM::Call::Id id;
  EXPECT_GT(nextCallId(), history.get(1)->getId(id).value());
  history.save();
  EXPECT_EQ(readFile(), saved);
}

TEST_F(CallHistory, ATruncatedRecordKeepsTheEarlierOnesAndLosesNoBytes) {
  history.add(finished(u"0301", GSM::Call::cOutgoing, 100, true), false, true);
  history.add(finished(u"0302", GSM::Call::cOutgoing, 200, true), false, true);
  Bytes damaged = readFile();
  damaged.resize(damaged.size() - 5);
  writeFile(damaged);

  history.clear();
  const GSM::Result loaded = history.load();
  EXPECT_EQ(loaded.functionCode(), CallCodes::kCannotImportCall) << loaded.errorCode() << " " << loaded.source();
  EXPECT_EQ(loaded.errorCode(), CallCodes::kBadDataFormat);
  ASSERT_EQ(history.size(), 1);

  // A new call saves the file: the unreadable bytes stay after the records.
  history.add(finished(u"0303", GSM::Call::cOutgoing, 300, true), false, true);
  const Bytes after = readFile();
  const size_t recordSize = (damaged.size() + 5 - 4) / 2;
  ASSERT_EQ(after.size(), damaged.size() + recordSize);
  EXPECT_TRUE(std::equal(damaged.begin() + 4 + recordSize, damaged.end(), after.end() - (recordSize - 5)));
}

TEST_F(CallHistory, AnOlderFileWithoutTheMarkLoadsAndIsSavedMarked) {
  Bytes old = contactBytes(u"77");
  old.insert(old.end(), (4 - old.size() % 4) % 4, 0);
  word(old, 41);
  word(old, 11);
  word(old, 0);
  word(old, 30);
  word(old, 500);
  word(old, 0);
  old.insert(old.end(), {1, 1, 0, 0});
  writeFile(old);
  ASSERT_TRUE(history.load().isOk());
  ASSERT_EQ(history.size(), 1);
  GSM::Call* call = history.get(0);
  EXPECT_EQ(call->getState(), GSM::Call::cAnsweredIncoming);
  EXPECT_EQ(call->getDuration(), 30);
  EXPECT_EQ(call->getPresentation(), 0);
  EXPECT_TRUE(call->isRoaming());
  history.save();
  const Bytes marked = readFile();
  ASSERT_EQ(marked.size(), old.size() + 8);
  EXPECT_EQ(marked[0], 0);
}

TEST_F(CallHistory, EmptyOrMissingFilesGiveAnEmptyHistory) {
  EXPECT_TRUE(history.load().isOk());
  EXPECT_EQ(history.size(), 0);
  writeFile({});
  EXPECT_TRUE(history.load().isOk());
  EXPECT_EQ(history.size(), 0);
}

TEST_F(CallHistory, EqualStartTimesPutTheLaterCallFirst) {
  CallImpl* first = finished(u"01", GSM::Call::cOutgoing, 100, false);
  CallImpl* second = finished(u"02", GSM::Call::cOutgoing, 100, false);
  history.add(first, false, false);
  history.add(second, false, false);
  EXPECT_EQ(history.get(0), second);
}

TEST_F(CallHistory, TheEleventhMissedCallPushesTheOldestOut) {
  std::vector<CallImpl*> calls;
  for (int i = 0; i < 11; ++i) {
    calls.push_back(finished(u"01", GSM::Call::cIncoming, 100 + i, false));
    history.add(calls.back(), true, false);
  }
  GSM::MissedCalls* missed = GSM::Phone::getMissedCalls();
  EXPECT_EQ(missed->size(), 10);
  EXPECT_EQ(missed->get(0), calls[10]);
  EXPECT_EQ(missed->get(9), calls[1]);
  EXPECT_EQ(history.size(), 11);
}

TEST_F(CallHistory, RemovalsReachTheMissedCallsAndTheFile) {
  CallImpl* a = finished(u"0301", GSM::Call::cIncoming, 100, false);
  CallImpl* b = finished(u"0302", GSM::Call::cIncoming, 200, false);
  CallImpl* c = finished(u"0303", GSM::Call::cIncoming, 300, false);
  history.add(a, true, false);
  history.add(b, true, false);
  history.add(c, true, true);
  const size_t full = readFile().size();

  EXPECT_TRUE(history.remove(0).isOk());  // a
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 2);
  EXPECT_LT(readFile().size(), full);

  GSM::Call::Id id;
  EXPECT_TRUE(history.remove(c->getId(id), true).isOk());  // c and everything older
  EXPECT_EQ(history.size(), 0);
  EXPECT_EQ(GSM::Phone::getMissedCalls()->size(), 0);
  EXPECT_EQ(history.remove(GSM::Call::Id(99999), false).errorCode(), CallCodes::kItemNotFound);
}

TEST_F(CallHistory, RemovingWithOlderCallsShowsTheWaitCursorWhileTheFileIsSaved) {
  history.add(finished(u"0301", GSM::Call::cIncoming, 100, false), false, false);
  history.add(finished(u"0302", GSM::Call::cIncoming, 200, false), false, false);
  CallImpl* newest = finished(u"0303", GSM::Call::cIncoming, 300, false);
  history.add(newest, false, false);
  // Every save fails, so each one shows its box while the removal runs.
  history.setFilePath(u"\\No Such Folder\\CallHist.dat");
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  SetCursor(arrow);
  cursorsAtMessages().clear();

  GSM::Call::Id id;
  EXPECT_TRUE(history.remove(newest->getId(id), true).isOk());
  EXPECT_EQ(history.size(), 0);
  EXPECT_EQ(cursorsAtMessages(), (std::vector<HCURSOR>{wait, wait}));  // one save per older call
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(CallHistory, RemovingWithOlderSavesAlsoWhenNoneIsOlder) {
  CallImpl* only = finished(u"0301", GSM::Call::cIncoming, 100, false);
  history.add(only, false, true);
  ASSERT_FALSE(readFile().empty());
  GSM::Call::Id id;
  EXPECT_TRUE(history.remove(only->getId(id), true).isOk());
  EXPECT_EQ(readFile(), (Bytes{0, 0, 0, 0}));  // the mark, no record
}

TEST_F(CallHistory, RemoveNumberComparesTheTextExactly) {
  history.add(finished(u"+49301", GSM::Call::cIncoming, 100, false), true, false);
  GSM::MissedCalls* missed = GSM::Phone::getMissedCalls();
  missed->removeNumber(u"49301");
  missed->removeNumber(nullptr);
  EXPECT_EQ(missed->size(), 1);
  missed->removeNumber(u"+49301");
  EXPECT_EQ(missed->size(), 0);
  EXPECT_EQ(history.size(), 1);
}

}  // namespace
