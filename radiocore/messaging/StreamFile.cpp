#include "StreamFile.h"

#include <memory>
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
  return DbStatus();
}

DbStatus StreamFile::open(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return systemError();
  close();
  file_ = file;
  return DbStatus();
}

DbStatus StreamFile::moveBack(uint32_t count) {
  if (count == 0) return DbStatus();
  SetLastError(ERROR_SUCCESS);
  if (SetFilePointer(file_, -static_cast<LONG>(count), nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS) {
    const DbStatus status = systemError();
    dbLog("Cannot move the pointer.", status.getOwnCode());
    return status;
  }
  return DbStatus();
}

DbStatus StreamFile::read(void* buffer, uint32_t count) {
  DWORD read = 0;
  if (!ReadFile(file_, buffer, count, &read, nullptr)) return systemError();
  if (read < count) {
    moveBack(read);
    return DbStatus(cDbEndOfStream);
  }
  return DbStatus();
}

DbStatus StreamFile::write(const void* buffer, uint32_t count) {
  DWORD written = 0;
  if (!WriteFile(file_, buffer, count, &written, nullptr)) return systemError();
  if (written < count) {
    dbLog("Unexpected state (StreamFile::write).");
    moveBack(written);
    return DbStatus(cDbEndOfStream);
  }
  return DbStatus();
}

DbStatus StreamFile::seek(uint32_t position) {
  // Positions are 32-bit unsigned: the high half keeps one above 2 GB from
  // reading as a move back.
  LONG high = 0;
  SetLastError(ERROR_SUCCESS);
  if (SetFilePointer(file_, static_cast<LONG>(position), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS) {
    return systemError();
  }
  return DbStatus();
}

DbStatus StreamFile::seekToEnd() {
  SetLastError(ERROR_SUCCESS);
  if (SetFilePointer(file_, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    return systemError();
  }
  return DbStatus();
}

DbStatus StreamFile::getPosition(uint32_t& position) {
  SetLastError(ERROR_SUCCESS);
  const DWORD now = SetFilePointer(file_, 0, nullptr, FILE_CURRENT);
  if (now == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return systemError();
  position = now;
  return DbStatus();
}

DbStatus StreamFile::getSize(uint32_t& size) {
  SetLastError(ERROR_SUCCESS);
  const DWORD now = GetFileSize(file_, nullptr);
  if (now == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return systemError();
  size = now;
  return DbStatus();
}

DbStatus StreamFile::getBeginPosition(uint32_t& position) {
  position = 0;
  return DbStatus();
}

DbStatus StreamFile::isEof(bool& eof) {
  uint32_t position = 0, size = 0;
  DbStatus status = getPosition(position);
  if (status.isOk()) status = getSize(size);
  if (status.isOk()) eof = position >= size;
  return status;
}

DbStatus StreamFile::truncate(uint32_t position) {
  DbStatus status = seek(position);
  if (status.isError()) return status;
  if (!SetEndOfFile(file_)) return systemError();
  return DbStatus();
}

DbStatus StreamFile::cutInOneWrite(uint32_t to, uint32_t from, bool& done) {
  done = false;
  uint32_t size = 0;
  DbStatus status = getSize(size);
  if (status.isError() || from > size) return status;
  const uint32_t tail = size - from;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[tail > 0 ? tail : 1]);
  if (!buffer) return status;
  done = true;
  status = seek(from);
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
    status = seek(source);
    if (status.isError()) break;
    DWORD read = 0;
    if (!ReadFile(file_, buffer, kCutBlock, &read, nullptr)) {
      status = systemError();
      break;
    }
    if (read == 0) {
      status = truncate(target);
      break;
    }
    source += read;
    status = seek(target);
    if (status.isError()) break;
    DWORD written = 0;
    if (!WriteFile(file_, buffer, read, &written, nullptr)) {
      status = systemError();
      break;
    }
    if (written < read) dbLog("Unexpected state (StremFile::cut).");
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
