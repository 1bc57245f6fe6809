#include "MessageBox.h"

#include <string>
#include <vector>

#include "Data.h"
#include "DbLog.h"
#include "MessageRecord.h"
#include "StreamFile.h"
#include "hdk/DeviceLog.h"
#include "hdk/Text.h"

using RecordDb::Data;
using RecordDb::DbStatus;
using RecordDb::Record;

namespace {

Record idPattern(int32_t id) {
  Record pattern;
  pattern.addField(MessageRecord::cId, Data::makeId(static_cast<uint32_t>(id)));
  return pattern;
}

}  // namespace

DbStatus MessageBox::openTable(const WCHAR* path) {
  DbStatus status = table_.open(path);
  const uint8_t ascending[2] = {1, 1};
  const uint32_t byDate[2] = {MessageRecord::cDate, MessageRecord::cId};
  if (status.isOk()) status = table_.createIndex(kById, MessageRecord::cId, 1);
  if (status.isOk()) status = table_.createIndex(kByDate, byDate, ascending, 2);
  if (status.isOk()) status = table_.createIndex(kByName, MessageRecord::cName, 1);
  if (status.isOk()) status = table_.createIndex(kByStatus, MessageRecord::cStatus, 1);
  return status;
}

// A write that never ended (power gone, disk full) leaves a record cut short,
// and every byte after it unreadable. The records before it are the box; the
// bytes from the damage on go to a file beside it, where they can still be
// found, and the box goes on storing after its last sound record.
DbStatus MessageBox::setDamageAside(const WCHAR* path) {
  const uint32_t intact = table_.getIntactSize();
  const uint32_t kept = table_.getCount();
  table_.close();
  const std::u16string name = std::u16string(path).substr(std::u16string(path).find_last_of(u"\\/") + 1);
  const std::u16string sidePath = std::u16string(path) + u".damaged";
  RecordDb::StreamFile file;
  DbStatus status = file.open(path);
  uint32_t size = 0;
  if (status.isOk()) status = file.getSize(size);
  std::vector<uint8_t> damaged(size > intact ? size - intact : 0);
  if (status.isOk()) status = file.seek(intact);
  if (status.isOk() && !damaged.empty()) status = file.read(damaged.data(), static_cast<uint32_t>(damaged.size()));
  // A damage found before, and set aside, stays: the side file only grows.
  RecordDb::StreamFile side;
  if (status.isOk()) status = side.open(sidePath.c_str());
  if (status.isOk()) status = side.seekToEnd();
  if (status.isOk()) status = side.write(damaged.data(), static_cast<uint32_t>(damaged.size()));
  side.close();
  // Only bytes that are safe beside the file are cut from it.
  if (status.isOk()) status = file.truncate(intact);
  file.close();
  if (status.isError()) {
    hdk::appendDeviceLog("messages", name + u" is damaged and stays closed: its damage cannot be set aside (" +
                                         hdk::fromUtf8(status.text()) + u")");
    return DbStatus(RecordDb::cDbCorruptStream);
  }
  hdk::appendDeviceLog("messages", name + u" was damaged: " + hdk::fromUtf8(std::to_string(kept)) +
                                       u" messages kept, " + hdk::fromUtf8(std::to_string(damaged.size())) +
                                       u" damaged bytes set aside in " + name + u".damaged");
  return openTable(path);
}

DbStatus MessageBox::open(const WCHAR* path) {
  DbStatus status = openTable(path);
  if (status.getCode() == RecordDb::cDbCorruptStream && table_.isOpen()) status = setDamageAside(path);
  nextId_ = firstId_;
  if (status.isOk() && table_.getCount() > 0) {
    Record highest;
    status = table_.getRecord(kById, table_.getCount() - 1, highest);
    Data id;
    if (status.isOk()) status = highest.getValue(MessageRecord::cId, id);
    // A full range starts again at its first id rather than handing out an
    // id of the other box (or 0, which a new message reads as "take one").
    if (status.isOk()) nextId_ = following(static_cast<int32_t>(static_cast<RecordDb::Id>(id)));
  }
  if (status.isError()) table_.close();
  return status;
}

int32_t MessageBox::following(int32_t id) const {
  if (id < firstId_ || id >= lastId_) return firstId_;
  return id + 1;
}

int32_t MessageBox::takeNextId() {
  const int32_t id = nextId_;
  nextId_ = following(id);
  return id;
}

DbStatus MessageBox::insert(GSM::Message& message) {
  if (!table_.isOpen()) return DbStatus(RecordDb::cDbUnspecified);
  Data values[MessageRecord::kFieldCount];
  DbStatus status = MessageRecord::encode(message, values);
  if (status.isOk()) status = table_.insert(MessageRecord::kFieldIds, values, MessageRecord::kFieldCount);
  return status;
}

DbStatus MessageBox::get(uint32_t ordinal, GSM::Message& message) {
  if (!table_.isOpen()) return DbStatus(RecordDb::cDbUnspecified);
  if (ordinal >= table_.getCount()) return DbStatus(RecordDb::cDbOutOfRange);
  Record record;
  DbStatus status = table_.getRecord(sortIndex_, ordinal, record);
  if (status.isOk()) status = MessageRecord::decode(record, message);
  return status;
}

DbStatus MessageBox::getById(int32_t id, GSM::Message& message) {
  if (!table_.isOpen()) return DbStatus(RecordDb::cDbUnspecified);
  uint32_t position = 0;
  Record record;
  DbStatus status = table_.find(idPattern(id), position, record);
  if (status.isOk()) status = MessageRecord::decode(record, message);
  return status;
}

DbStatus MessageBox::remove(int32_t id) {
  if (!table_.isOpen()) return DbStatus(RecordDb::cDbUnspecified);
  return table_.deleteMatching(idPattern(id));
}

DbStatus MessageBox::setStatus(int32_t id, GSM::Message::Status status) {
  GSM::Message changed(GSM::Message::kFilledId);
  DbStatus result = getById(id, changed);
  if (result.isError()) return result;
  changed.setStatus(status);
  result = insert(changed);
  if (result.isError()) {
    RecordDb::dbLog("Record modification incomplete; Database incomsistent?.", result.text());
    return result;
  }
  // The old record lies before the new one in the file, so it is found first.
  result = remove(id);
  if (result.isError()) {
    // Take the changed copy back out, so that the message is not stored twice.
    uint32_t position = 0;
    const DbStatus undone = lastPositionOf(id, position).isOk() ? table_.deleteRecord(position) : DbStatus(0);
    RecordDb::dbLog("Record modification incomplete; Database incomsistent?.",
                    undone.isOk() ? result.text() : undone.text());
  }
  return result;
}

DbStatus MessageBox::lastPositionOf(int32_t id, uint32_t& found) {
  const Record pattern = idPattern(id);
  uint32_t position = 0;
  DbStatus status = table_.getBeginPosition(position);
  DbStatus result(RecordDb::cDbNotFound);
  while (status.isOk()) {
    const uint32_t start = position;
    Record record;
    status = table_.readRecord(position, record);
    if (status.isOk() && record.matches(pattern).isOk()) {
      found = start;
      result = DbStatus();
    }
  }
  return status.isEndOfStream() ? result : status;
}

DbStatus MessageBox::getFirst(GSM::Message::Status status, uint32_t& ordinal) {
  if (!table_.isOpen()) return DbStatus(RecordDb::cDbUnspecified);
  RecordDb::Index* index = nullptr;
  DbStatus result = table_.getIndex(kByStatus, index);
  Record pattern;
  pattern.addField(MessageRecord::cStatus, Data(static_cast<RecordDb::Int>(status)));
  if (result.isOk()) result = index->search(pattern, true, ordinal);
  return result;
}
