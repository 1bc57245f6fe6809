#include "PreferencesFile.h"

#include <new>

#include "LittleEndian.h"
#include "win32/errors.h"
#include "win32/files.h"

bool PreferencesFile::openForReading(const WCHAR* path) {
  close();
  file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  writing_ = false;
  cutShort_ = damaged_ = false;
  return isOpen();
}

bool PreferencesFile::openForWriting(const WCHAR* path) {
  close();
  guard_.emplace(path);
  file_ = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!isOpen()) {
    const DWORD error = GetLastError();
    guard_.reset();
    SetLastError(error);
    return false;
  }
  writing_ = true;
  writeError_ = 0;
  return true;
}

bool PreferencesFile::close() {
  if (!isOpen()) return true;
  bool ok = true;
  DWORD error = 0;
  if (writing_ && !FlushFileBuffers(file_)) {
    ok = false;
    error = GetLastError();
  }
  if (!CloseHandle(file_) && ok) {
    ok = false;
    error = GetLastError();
  }
  file_ = INVALID_HANDLE_VALUE;
  writing_ = false;
  guard_.reset();
  if (!ok) SetLastError(error);
  return ok;
}

bool PreferencesFile::writeBytes(const void* data, uint32_t count) {
  if (writeError_ != 0) return false;
  if (count == 0) return true;
  DWORD written = 0;
  if (!WriteFile(file_, data, count, &written, nullptr)) {
    writeError_ = GetLastError();
    if (writeError_ == 0) writeError_ = ERROR_WRITE_FAULT;
  } else if (written != count) {
    writeError_ = ERROR_DISK_FULL;
  }
  if (writeError_ != 0) SetLastError(writeError_);
  return writeError_ == 0;
}

bool PreferencesFile::writeNumber(uint32_t value) {
  uint8_t bytes[4];
  LittleEndian::put32(bytes, value);
  return writeBytes(bytes, sizeof bytes);
}

bool PreferencesFile::writeText(const WCHAR* text) {
  uint32_t length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  if (!writeNumber(length)) return false;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length * 2 + 1]);
  if (!bytes) {
    writeError_ = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  for (uint32_t i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(text[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  return writeBytes(bytes.get(), length * 2);
}

bool PreferencesFile::writeBlock(const void* data, uint32_t size) {
  if (data == nullptr) size = 0;
  return writeNumber(size) && writeNumber(~size) && writeBytes(data, size);
}

bool PreferencesFile::readExactly(void* buffer, uint32_t count) {
  if (cutShort_ || !isOpen()) {
    cutShort_ = true;
    return false;
  }
  DWORD read = 0;
  if (!ReadFile(file_, buffer, count, &read, nullptr) || read != count) {
    cutShort_ = true;
    return false;
  }
  return true;
}

uint32_t PreferencesFile::bytesLeft() {
  const DWORD size = GetFileSize(file_, nullptr);
  const DWORD position = SetFilePointer(file_, 0, nullptr, FILE_CURRENT);
  if (size == INVALID_FILE_SIZE || position == INVALID_SET_FILE_POINTER || position > size) return 0;
  return size - position;
}

bool PreferencesFile::skip(uint32_t count) {
  if (cutShort_ || count > bytesLeft()) {
    cutShort_ = true;
    return false;
  }
  SetFilePointer(file_, static_cast<LONG>(count), nullptr, FILE_CURRENT);
  return true;
}

uint32_t PreferencesFile::readNumber() {
  uint8_t bytes[4];
  return readExactly(bytes, sizeof bytes) ? LittleEndian::get32(bytes) : 0;
}

void PreferencesFile::readText(StringBuffer& text) {
  text.clear();
  const uint32_t length = readNumber();
  if (cutShort_ || length == 0) return;
  if (length > kMaxTextLength) {
    skip(length * 2u > length ? length * 2u : 0xFFFFFFFFu);
    return;
  }
  uint8_t bytes[kMaxTextLength * 2];
  if (!readExactly(bytes, length * 2)) return;
  text.reserve(static_cast<int>(length));
  WCHAR* units = text.getText();
  if (units == nullptr) return;
  for (uint32_t i = 0; i < length; ++i) {
    units[i] = static_cast<WCHAR>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  // A text ends at its first NUL, as it is written back: one that begins with
  // it is the empty text, so that loading what was saved gives it again.
  if (units[0] == 0) text.clear();
}

void PreferencesFile::readBlock(std::unique_ptr<uint8_t[]>& data, uint32_t& size) {
  data.reset();
  size = 0;
  const uint32_t stated = readNumber();
  const uint32_t check = readNumber();
  if (cutShort_) return;
  if (check != ~stated) {
    damaged_ = true;
    return;
  }
  if (stated == 0) return;
  // A size beyond the end of the file would only give a short read: it is
  // refused before anything is allocated.
  if (stated > bytesLeft()) {
    cutShort_ = true;
    return;
  }
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[stated]);
  if (!bytes) {
    skip(stated);
    return;
  }
  if (!readExactly(bytes.get(), stated)) return;
  data = std::move(bytes);
  size = stated;
}
