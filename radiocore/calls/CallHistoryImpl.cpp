/*
 * Keeps finished calls sorted by start time and mirrors them to a file of consecutive records.
 * Loading parses the records and passes each to add(), which takes ownership, settles the final
 * state and inserts in order. Removals, and add() when asked, rewrite the whole file through
 * save(), which builds it under a temporary name and then swaps it in. MissedCallsImpl lists some
 * of the same objects without owning them, so removal and clear() take calls off that list before
 * deleting them.
 */
#include "CallHistoryImpl.h"

#include <memory>
#include <new>
#include <vector>

#include "CallCodes.h"
#include "CallHistoryPath.h"
#include "FileHandle.h"
#include "Io.h"
#include "MissedCallsImpl.h"
#include "PhoneImpl.h"
#include "WaitCursor.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace {

constexpr DWORD kFileFlags = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL;
constexpr unsigned long kFormatMarkSize = 4;

GSM::Result systemError(short functionCode) {
  return GSM::Result(functionCode, GetLastError(), GSM::Result::cSystemError);
}

bool writeAll(HANDLE file, const void* bytes, DWORD count) {
  DWORD written = 0;
  return count == 0 || (WriteFile(file, bytes, count, &written, nullptr) && written == count);
}

}  // namespace

CallHistoryImpl& CallHistoryImpl::instance() {
  static CallHistoryImpl history;
  return history;
}

CallHistoryImpl::~CallHistoryImpl() {
  // At unload the missed calls may be gone already; only the calls are freed.
  for (int i = 0; i < items_.count(); ++i) delete at(i);
}

void CallHistoryImpl::clear() {
  MissedCallsImpl::instance().clear();
  while (items_.count() != 0) {
    CallImpl* call = at(items_.count() - 1);
    items_.removeAt(items_.count() - 1);
    delete call;
  }
  unread_.clear();
}

const WCHAR* CallHistoryImpl::getFilePath() {
  if (path_.getText() == nullptr || path_.getText()[0] == 0) return callHistoryPath();
  return path_.getText();
}

GSM::Call* CallHistoryImpl::getCall(GSM::Call::Id id) {
  for (int i = 0; i < items_.count(); ++i) {
    if (at(i)->id() == id.value()) return at(i);
  }
  return nullptr;
}

GSM::Result CallHistoryImpl::add(CallImpl* call, bool missed, bool saveNow) {
  call->finish();
  int position = 0;
  // Looks from the newest end for the last call that started earlier and inserts after it. With
  // start times 10, 20, 20 and a new 20, the scan stops at the 10 and gives position 1, in front
  // of its equals. If no call is earlier, the position stays 0.
  for (int i = items_.count() - 1; i >= 0; --i) {
    if (at(i)->isEarlierThan(*call)) {
      position = i + 1;
      break;
    }
  }
  if (items_.insertAt(position, call)) {
    if (missed) MissedCallsImpl::instance().add(call);
  } else {
    delete call;
  }
  PhoneImpl::instance().signalCallHistoryChanged();
  if (saveNow) {
    const GSM::Result saved = save();
    if (!saved.isOk()) GSM::Io::showErrorMessage(saved);
  }
  return GSM::Result();
}

GSM::Result CallHistoryImpl::removeAt(int position, bool signal) {
  if (position < 0 || position >= items_.count()) return GSM::Result();
  CallImpl* call = at(position);
  items_.removeAt(position);
  MissedCallsImpl::instance().remove(call);
  delete call;
  const GSM::Result saved = save();
  if (!saved.isOk()) GSM::Io::showErrorMessage(saved);
  if (signal) PhoneImpl::instance().signalCallHistoryChanged();
  return GSM::Result();
}

GSM::Result CallHistoryImpl::remove(GSM::Call::Id id, bool withOlder) {
  int position = -1;
  for (int i = 0; i < items_.count(); ++i) {
    if (at(i)->id() == id.value()) {
      position = i;
      break;
    }
  }
  if (position < 0) {
    return GSM::Result(CallCodes::kCannotRemoveFromHistory, CallCodes::kItemNotFound, GSM::Result::cStringId);
  }
  CallImpl* removed = at(position);
  items_.removeAt(position);
  GSM::Result result;
  bool saved = false;
  if (withOlder) {
    // Each removal saves the file, which may take a while.
    WaitCursor waiting;
    // The scan restarts after each removal because later positions shift. The chosen call stays
    // allocated until the end, as its start time is the limit: with 10, 20, 30 and the 30 chosen,
    // 10 and 20 go too. removeAt() is told not to signal, so one signal at the end covers them
    // all.
    for (bool found = true; found && result.isOk();) {
      found = false;
      for (int i = 0; i < items_.count(); ++i) {
        if (at(i)->isEarlierThan(*removed)) {
          result = removeAt(i, false);
          found = saved = true;
          break;
        }
      }
    }
  }
  MissedCallsImpl::instance().remove(removed);
  delete removed;
  // Saved at once: a removal kept only in memory would come back after a
  // crash.
  if (!saved) {
    // Not needed once an older call was removed, since removeAt() then saved a list that already
    // lacked this call.
    const GSM::Result saved = save();
    if (!saved.isOk()) GSM::Io::showErrorMessage(saved);
  }
  PhoneImpl::instance().signalCallHistoryChanged();
  return result;
}

GSM::Result CallHistoryImpl::load() {
  FileHandle file;
  // OPEN_ALWAYS creates a missing file, so a first start reads an empty history instead of
  // failing.
  const GSM::Result opened = file.open(getFilePath(), GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS, kFileFlags);
  if (!opened.isOk()) return opened;
  GSM::Result result;
  const DWORD size = GetFileSize(file.getHandle(), nullptr);
  if (size == INVALID_FILE_SIZE) return systemError(CallCodes::kCannotLoadCallHistory);
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size + 1]);
  if (!bytes) return GSM::Result(CallCodes::kCannotLoadCallHistory, CallCodes::kNotEnoughMemory, GSM::Result::cStringId);
  DWORD read = 0;
  if (size != 0 && (!ReadFile(file.getHandle(), bytes.get(), size, &read, nullptr) || read != size)) {
    return systemError(CallCodes::kCannotLoadCallHistory);
  }
  file.close();
  // Cleared only once the new bytes are in memory: a failed open or read leaves the earlier
  // remainder for the next save.
  unread_.clear();
  if (size == 0) return GSM::Result();
  // writeFile() starts the file with four zero bytes, so a zero first byte selects the marked form
  // and its longer record tail.
  const bool hasMark = bytes[0] == 0;
  unsigned long position = 0;
  if (hasMark) {
    // One to three bytes cannot even hold the mark.
    if (size < kFormatMarkSize) {
      unread_.assign(bytes.get(), bytes.get() + size);
      return GSM::Result(CallCodes::kCannotImportCall, CallCodes::kBadDataFormat, GSM::Result::cStringId);
    }
    position = kFormatMarkSize;
  }
  while (position < size) {
    auto* call = new (std::nothrow) CallImpl();
    if (call == nullptr) {
      return GSM::Result(CallCodes::kCannotLoadCallHistory, CallCodes::kNotEnoughMemory, GSM::Result::cStringId);
    }
    unsigned long recordSize = size - position;
    // recordSize goes in as the bytes left and comes back as the record's length. In a marked file
    // of 176 bytes it goes in as 172; if it comes back as 80, position moves from 4 to 84.
    result = call->read(bytes.get() + position, recordSize, hasMark);
    if (!result.isOk()) {
      delete call;
      // Records of the older form cannot follow marked ones in one file, so
      // only the marked form keeps what it could not read.
      if (hasMark) unread_.assign(bytes.get() + position, bytes.get() + size);
      return result;
    }
    // Saving stays off here: it would rewrite the file from a list that is only partly loaded.
    add(call, false, false);
    position += recordSize;
  }
  return result;
}

GSM::Result CallHistoryImpl::save() {
  // The new history is written beside the old one and takes its place only
  // when complete: a failed write leaves the old file whole.
  StringBuffer temporary;
  temporary.assign(getFilePath());
  temporary.append(u".new");
  GSM::Result result = writeFile(temporary.getText());
  if (!result.isOk()) {
    DeleteFileW(temporary.getText());
    return result;
  }
  if (!MoveFileExW(temporary.getText(), getFilePath(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The error code is fetched before DeleteFileW, which could replace it.
    result = systemError(CallCodes::kCannotSaveCallHistory);
    DeleteFileW(temporary.getText());
  }
  return result;
}

GSM::Result CallHistoryImpl::writeFile(const WCHAR* path) {
  FileHandle file;
  const GSM::Result opened =
      file.open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, kFileFlags);
  if (!opened.isOk()) return opened;
  // The file is opened write-through, so it is built in memory and written
  // in one go: one wait for the disk rather than one per call.
  std::vector<unsigned char> bytes(kFormatMarkSize, 0);
  for (int i = 0; i < items_.count(); ++i) {
    unsigned long recordSize = 0;
    at(i)->write(nullptr, recordSize);
    const size_t start = bytes.size();
    try {
      bytes.resize(start + recordSize);
    } catch (const std::bad_alloc&) {
      return GSM::Result(CallCodes::kCannotSaveCallHistory, CallCodes::kNotEnoughMemory, GSM::Result::cStringId);
    }
    // The pointer is taken after the resize, which may move the buffer, while start is an offset
    // and stays valid. Records of 80 and 92 bytes start at 4 and 84 and end at 176.
    const GSM::Result written = at(i)->write(bytes.data() + start, recordSize);
    if (!written.isOk()) return written;
  }
  bytes.insert(bytes.end(), unread_.begin(), unread_.end());
  if (!writeAll(file.getHandle(), bytes.data(), static_cast<DWORD>(bytes.size()))) {
    return systemError(CallCodes::kCannotSaveCallHistory);
  }
  // The file must be closed before save() can move it, and a failed close counts as a failed
  // write.
  return file.close();
}
