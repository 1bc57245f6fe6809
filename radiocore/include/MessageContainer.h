// A message box as the library exports it: the messages of one file, each
// with an id of the box's range, read in one of four orders. Every operation
// holds the message-store lock, as the inbox is also written by the thread
// that reads the modem's unsolicited results.
//
// get and getById return one of two message objects shared by both boxes and
// refilled by every such call; the caller neither frees nor keeps them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Container.h"
#include "Message.h"
#include "Result.h"

class MessageBox;

namespace GSM {

class MessageContainer : public virtual Container<Message*> {
 public:
  // The sort orders a box takes (date, first recipient's name, status).
  enum SortOrder : int32_t { cByDate = 0, cByName = 1, cByStatus = 2 };
  // Error of a status change that found nothing to change.
  static constexpr DWORD kMessageGone = 4227;

  // Opens the file; a box that cannot be opened holds and stores nothing.
  MessageContainer(int32_t firstId, int32_t lastId, const WCHAR* path);
  // Each box owns its file; copies would close it twice.
  MessageContainer(const MessageContainer&) = delete;
  MessageContainer& operator=(const MessageContainer&) = delete;
  ~MessageContainer();

  int size() override;
  int capacity() override { return -1; }
  // The message at the ordinal of the current order, or null.
  Message* get(int ordinal) override;

  bool insert(Message* message);
  void remove(int32_t id);
  Message* getById(int32_t id);
  void setSortOrder(int32_t order);
  Result setStatus(int32_t id, Message::Status status);
  // The ordinal in status order of the first message with the status, or
  // size() when none has it.
  int getFirst(Message::Status status);
  bool isInRange(int32_t id) const;
  int32_t getNextId();

  // The lock of both boxes and their shared message objects. It may be held
  // across several calls; it is recursive.
  static std::recursive_mutex& lock();

 private:
  std::unique_ptr<MessageBox> box_;
};

}  // namespace GSM
