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

DbStatus systemError() {
  const DWORD error = GetLastError();
  return DbStatus(error != 0 ? error : static_cast<uint32_t>(cDbUnspecified));
}

bool seekFile(HANDLE file, uint32_t position) {
  LONG high = 0;
  SetLastError(ERROR_SUCCESS);
  return SetFilePointer(file, static_cast<LONG>(position), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
         GetLastError() == ERROR_SUCCESS;
}

}  // namespace

uint32_t Stream::bytesLeft() {
  uint32_t size = 0, position = 0;
  if (getSize(size).isError() || getPosition(position).isError() || position > size) return 0;
  return size - position;
}

StreamFile::~StreamFile() { close(); }

DbStatus StreamFile::close() {
  if (isOpen()) {
    if (!CloseHandle(file_)) dbLog("Cannot close the file", GetLastError());
    file_ = INVALID_HANDLE_VALUE;
  }
  position_ = size_ = bufferStart_ = bufferLength_ = 0;
  return DbStatus();
}

DbStatus StreamFile::open(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return systemError();
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
    const DbStatus status = systemError();
    CloseHandle(file);
    return status;
  }
  if (!buffer_) {
    buffer_.reset(new (std::nothrow) uint8_t[kReadBuffer]);
    if (!buffer_) {
      CloseHandle(file);
      return DbStatus(cDbOutOfMemory);
    }
  }
  close();
  file_ = file;
  size_ = size;
  return DbStatus();
}

DbStatus StreamFile::fill(uint32_t position) {
  bufferLength_ = 0;
  bufferStart_ = position;
  if (!seekFile(file_, position)) return systemError();
  DWORD read = 0;
  if (!ReadFile(file_, buffer_.get(), kReadBuffer, &read, nullptr)) return systemError();
  bufferLength_ = read;
  return DbStatus();
}

DbStatus StreamFile::readAt(uint32_t position, uint8_t* out, uint32_t count, uint32_t& got) {
  got = 0;
  if (count >= kReadBuffer) {
    if (!seekFile(file_, position)) return systemError();
    DWORD read = 0;
    if (!ReadFile(file_, out, count, &read, nullptr)) return systemError();
    got = read;
    return DbStatus();
  }
  if (position < bufferStart_ || uint64_t{position} + count > uint64_t{bufferStart_} + bufferLength_) {
    const DbStatus status = fill(position);
    if (status.isError()) return status;
  }
  const uint32_t offset = position - bufferStart_;
  if (offset < bufferLength_) got = std::min(count, bufferLength_ - offset);
  if (got > 0) std::memcpy(out, buffer_.get() + offset, got);
  return DbStatus();
}

DbStatus StreamFile::read(void* buffer, uint32_t count) {
  uint32_t got = 0;
  const DbStatus status = readAt(position_, static_cast<uint8_t*>(buffer), count, got);
  if (status.isError()) return status;
  // A short read leaves the position where the read began.
  if (got < count) return DbStatus(cDbEndOfStream);
  position_ += got;
  return status;
}

DbStatus StreamFile::write(const void* buffer, uint32_t count) {
  bufferLength_ = 0;
  if (!seekFile(file_, position_)) return systemError();
  DWORD written = 0;
  const BOOL ok = WriteFile(file_, buffer, count, &written, nullptr);
  const DbStatus failure = ok ? DbStatus() : systemError();
  // What was written is in the file whatever the outcome.
  size_ = std::max<uint32_t>(size_, position_ + written);
  if (!ok) return failure;
  if (written < count) {
    dbLog("Unexpected state (StreamFile::write).");
    return DbStatus(cDbEndOfStream);
  }
  position_ += written;
  return DbStatus();
}

DbStatus StreamFile::seek(uint32_t position) {
  position_ = position;
  return DbStatus();
}

DbStatus StreamFile::seekToEnd() { return seek(size_); }

DbStatus StreamFile::getPosition(uint32_t& position) {
  position = position_;
  return DbStatus();
}

DbStatus StreamFile::getSize(uint32_t& size) {
  size = size_;
  return DbStatus();
}

DbStatus StreamFile::getBeginPosition(uint32_t& position) {
  position = 0;
  return DbStatus();
}

DbStatus StreamFile::isEof(bool& eof) {
  eof = position_ >= size_;
  return DbStatus();
}

DbStatus StreamFile::truncate(uint32_t position) {
  bufferLength_ = 0;
  position_ = position;
  if (!seekFile(file_, position) || !SetEndOfFile(file_)) return systemError();
  size_ = position;
  return DbStatus();
}

DbStatus StreamFile::cutInOneWrite(uint32_t to, uint32_t from, bool& done) {
  done = false;
  if (from > size_) return DbStatus();
  const uint32_t tail = size_ - from;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[tail > 0 ? tail : 1]);
  if (!buffer) return DbStatus();
  done = true;
  DbStatus status = seek(from);
  if (status.isOk() && tail > 0) status = read(buffer.get(), tail);
  if (status.isOk()) status = seek(to);
  if (status.isOk() && tail > 0) status = write(buffer.get(), tail);
  if (status.isOk()) status = truncate(to + tail);
  return status;
}

DbStatus StreamFile::cut(uint32_t to, uint32_t from) {
  StreamPosSaver guard(*this);
  // The later bytes move in one write when they fit in memory: a write that
  // fails then has moved nothing, and no record after the cut is damaged.
  bool done = false;
  DbStatus status = cutInOneWrite(to, from, done);
  if (done || status.isError()) {
    if (status.isOk()) guard.commit();
    return status;
  }
  uint32_t source = from, target = to;
  bool moved = false;
  for (;;) {
    uint8_t buffer[kCutBlock];
    uint32_t read = 0;
    status = readAt(source, buffer, kCutBlock, read);
    if (status.isError()) break;
    if (read == 0) {
      status = truncate(target);
      break;
    }
    source += read;
    position_ = target;
    status = write(buffer, read);
    if (status.isEndOfStream()) dbLog("Unexpected state (StremFile::cut).");
    if (status.isError()) break;
    target += read;
    moved = true;
  }
  if (status.isError()) {
    if (moved) dbLog("Transaction error - the DB state is probably inconsistent (StreamFile::cut).");
    return status;
  }
  guard.commit();
  return status;
}

}  // namespace RecordDb
