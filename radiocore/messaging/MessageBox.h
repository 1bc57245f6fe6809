// The implementation of a message box: the table of its file with four
// indexes, the id range and the id handed out next. It takes no lock; its
// container serialises every call.
#pragma once

#include <cstdint>

#include "DbStatus.h"
#include "Message.h"
#include "Table.h"

class MessageBox {
 public:
  // Index ids: by id, by date then id, by the first recipient's name, by status.
  static constexpr uint32_t kById = 1;
  static constexpr uint32_t kByDate = 2;
  static constexpr uint32_t kByName = 3;
  static constexpr uint32_t kByStatus = 4;

  MessageBox(int32_t firstId, int32_t lastId) : firstId_(firstId), lastId_(lastId), nextId_(firstId) {}
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // A damaged file opens with the records before the damage; the damaged
  // bytes are moved to "<file>.damaged" beside it. On failure the table is
  // closed: the box holds nothing and stores nothing.
  RecordDb::DbStatus open(const WCHAR* path);
  bool isOpen() const { return table_.isOpen(); }

  int32_t getFirstId() const { return firstId_; }
  int32_t getLastId() const { return lastId_; }
  uint32_t getCount() const { return table_.getCount(); }
  int32_t takeNextId();
  void setSortIndex(uint32_t index) { sortIndex_ = index; }

  RecordDb::DbStatus insert(GSM::Message& message);
  RecordDb::DbStatus get(uint32_t ordinal, GSM::Message& message);
  RecordDb::DbStatus getById(int32_t id, GSM::Message& message);
  RecordDb::DbStatus remove(int32_t id);
  // The changed message is stored before the old record goes, so a failed
  // store leaves the message as it was.
  RecordDb::DbStatus setStatus(int32_t id, GSM::Message::Status status);
  RecordDb::DbStatus getFirst(GSM::Message::Status status, uint32_t& ordinal);

 private:
  RecordDb::DbStatus openTable(const WCHAR* path);
  RecordDb::DbStatus setDamageAside(const WCHAR* path);
  // The position of the last record in the file with the id.
  RecordDb::DbStatus lastPositionOf(int32_t id, uint32_t& position);
  // The id after `id` in the range, starting again at the first after the last.
  int32_t following(int32_t id) const;

  int32_t firstId_;
  int32_t lastId_;
  int32_t nextId_;
  uint32_t sortIndex_ = kById;
  RecordDb::Table table_;
};
