/*
 * Each change goes to the file first and to the in-memory copy after it, and by no more than the
 * file took, so that reads can be served from the copy alone. Room in the copy is reserved before
 * the file is touched, because an allocation that failed afterwards would leave the two apart. The
 * file's own pointer is set before each write or truncation, as reads and seeks move only the
 * position kept here. cut is built from write and truncate and so keeps the same order.
 */
#include "StreamFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DbLog.h"
#include "StreamPosSaver.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace RecordDb {

namespace {

// Must run straight after the call that failed, before another system call can replace the error
// code. A failure that left no code becomes cDbUnspecified.
DbStatus systemError() {
  const DWORD error = GetLastError();
  return DbStatus(error != 0 ? error : static_cast<uint32_t>(cDbUnspecified));
}

// INVALID_SET_FILE_POINTER is also a valid low half of a position, so the error code, cleared
// beforehand, decides. Passing the high half makes the low one count as unsigned; otherwise a
// position of 2 GB or more would be taken as negative.
bool seekFile(HANDLE file, uint32_t position) {
  LONG high = 0;
  SetLastError(ERROR_SUCCESS);
  return SetFilePointer(file, static_cast<LONG>(position), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
         GetLastError() == ERROR_SUCCESS;
}

// Room for `size` bytes, growing geometrically so that appends stay cheap.
bool makeRoom(StoredBytes& bytes, uint64_t size) {
  if (size <= bytes.capacity()) return true;
  try {
    // With a capacity of 100, a request for 120 reserves 200 and one for 500 reserves 500.
    // Reserving may move the bytes, which ends pointers into them.
    bytes.reserve(static_cast<size_t>(std::max<uint64_t>(size, uint64_t{bytes.capacity()} * 2)));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

DbStatus readWholeFile(HANDLE file, StoredBytes& bytes) {
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return systemError();
  try {
    bytes.resize(size);
  } catch (const std::exception&) {
    return DbStatus(cDbOutOfMemory);
  }
  DWORD total = 0;
  while (total < size) {
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + total, size - total, &read, nullptr)) return systemError();
    // The file can end before the size asked for earlier; the copy is then shortened to the bytes
    // really read.
    if (read == 0) break;
    total += read;
  }
  bytes.resize(total);
  return DbStatus();
}

}  // namespace

uint32_t Stream::bytesLeft() {
  uint32_t size = 0, position = 0;
  // A position past the end gives 0, where the subtraction would wrap to a huge count.
  if (getSize(size).isError() || getPosition(position).isError() || position > size) return 0;
  return size - position;
}

StreamFile::~StreamFile() { close(); }

DbStatus StreamFile::close() {
  if (isOpen()) {
    if (!CloseHandle(file_)) dbLog("Cannot close the file", GetLastError());
    file_ = INVALID_HANDLE_VALUE;
  }
  position_ = 0;
  // Assigning an empty vector gives the memory back, which clear() would not.
  bytes_ = StoredBytes();
  return DbStatus();
}

DbStatus StreamFile::open(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return systemError();
  StoredBytes bytes;
  const DbStatus status = readWholeFile(file, bytes);
  if (status.isError()) {
    CloseHandle(file);
    return status;
  }
  // The earlier file is let go only once the new one is fully read. This also puts the position
  // back to 0.
  close();
  file_ = file;
  bytes_ = std::move(bytes);
  return DbStatus();
}

DbStatus StreamFile::read(void* buffer, uint32_t count) {
  // A short read leaves the position where the read began.
  if (position_ > bytes_.size() || count > bytes_.size() - position_) return DbStatus(cDbEndOfStream);
  // With a count of 0 either pointer may be null, which memcpy does not allow.
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return DbStatus();
}

DbStatus StreamFile::write(const void* buffer, uint32_t count) {
  if (!isOpen()) return DbStatus(cDbUnspecified);
  // The copy's room is found first, so that nothing is written that the
  // copy could not follow.
  if (!makeRoom(bytes_, uint64_t{position_} + count)) return DbStatus(cDbOutOfMemory);
  if (!seekFile(file_, position_)) return systemError();
  DWORD written = 0;
  const BOOL ok = WriteFile(file_, buffer, count, &written, nullptr);
  // Taken at once, before the work on the copy below can change the last error.
  const DbStatus failure = ok ? DbStatus() : systemError();
  // What was written is in the file whatever the outcome.
  if (written > 0) {
    // The file reads as zeros where a write past its end left a gap.
    if (position_ > bytes_.size()) bytes_.resize(position_, 0);
    if (position_ + written > bytes_.size()) bytes_.resize(position_ + written);
    // The buffer may lie inside the copy itself, as it does when cut calls, and the two ranges may
    // overlap: memmove, not memcpy.
    std::memmove(bytes_.data() + position_, buffer, written);
  }
  if (!ok) return failure;
  if (written < count) {
    dbLog("Unexpected state (StreamFile::write).");
    return DbStatus(cDbEndOfStream);
  }
  position_ += written;
  return DbStatus();
}

// Any position is accepted, even past the end: a read of one byte or more there reports the end of
// the stream, and a write leaves a gap.
DbStatus StreamFile::seek(uint32_t position) {
  position_ = position;
  return DbStatus();
}

DbStatus StreamFile::seekToEnd() { return seek(static_cast<uint32_t>(bytes_.size())); }

DbStatus StreamFile::getPosition(uint32_t& position) {
  position = position_;
  return DbStatus();
}

DbStatus StreamFile::getSize(uint32_t& size) {
  size = static_cast<uint32_t>(bytes_.size());
  return DbStatus();
}

DbStatus StreamFile::getBeginPosition(uint32_t& position) {
  position = 0;
  return DbStatus();
}

DbStatus StreamFile::isEof(bool& eof) {
  eof = position_ >= bytes_.size();
  return DbStatus();
}

DbStatus StreamFile::truncate(uint32_t position) {
  if (!isOpen()) return DbStatus(cDbUnspecified);
  if (!makeRoom(bytes_, position)) return DbStatus(cDbOutOfMemory);
  position_ = position;
  if (!seekFile(file_, position) || !SetEndOfFile(file_)) return systemError();
  // The explicit 0 matters when the file grows: without a value the allocator would leave the new
  // bytes unset.
  bytes_.resize(position, 0);
  return DbStatus();
}

// With 100 bytes, to 20 and from 50, the 50 later bytes are written at 20 and the file is cut at
// 70, where the position stays. While `to` is not above `from`, the write ends within the present
// size, so the copy is not reallocated under the buffer it is reading.
DbStatus StreamFile::cut(uint32_t to, uint32_t from) {
  StreamPosSaver guard(*this);
  // The later bytes move in one write: a write that fails has then moved
  // nothing, and no record after the cut is damaged.
  DbStatus status;
  uint32_t end = to;
  if (from < bytes_.size()) {
    const auto tail = static_cast<uint32_t>(bytes_.size() - from);
    position_ = to;
    status = write(bytes_.data() + from, tail);
    if (status.isEndOfStream()) dbLog("Unexpected state (StremFile::cut).");
    end = to + tail;
  }
  if (status.isOk()) status = truncate(end);
  if (status.isOk()) guard.commit();
  return status;
}

}  // namespace RecordDb
