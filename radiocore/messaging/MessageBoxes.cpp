/*
 * Builds each box when it is first asked for and keeps it until unload, under the lock all
 * containers share.
 */
#include "MessageBoxes.h"

#include <memory>
#include <mutex>

#include "Folders.h"

namespace MessageBoxes {

namespace {

std::unique_ptr<GSM::MessageContainer>& slot(int fileIndex) {
  static std::unique_ptr<GSM::MessageContainer> boxes[2];
  return boxes[fileIndex == FILE_INBOX ? 0 : 1];
}

GSM::MessageContainer& box(int fileIndex, int32_t first, int32_t last) {
  std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
  auto& box = slot(fileIndex);
  // The container's constructor takes the same lock again, which works because it is recursive.
  if (!box) box = std::make_unique<GSM::MessageContainer>(first, last, GetFilePath(fileIndex));
  return *box;
}

}  // namespace

GSM::MessageContainer& inbox() { return box(FILE_INBOX, kInboxFirstId, kInboxLastId); }
GSM::MessageContainer& outbox() { return box(FILE_OUTBOX, kOutboxFirstId, kOutboxLastId); }

// References handed out earlier dangle afterwards; the next inbox() or outbox() call opens the
// file anew.
void unload() {
  std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
  slot(FILE_INBOX).reset();
  slot(FILE_OUTBOX).reset();
}

}  // namespace MessageBoxes
