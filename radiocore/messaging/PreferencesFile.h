// Reads and writes the elements of the preferences file, all little-endian:
// a number is 4 bytes; a text is its count of UTF-16 code units and the code
// units; a block is its size, the size's complement and the bytes.
//
// A read that runs past the end of the file gives the empty value and marks
// the file cut short; every later read then gives the empty value too, so a
// reader can keep what it read before the cut.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "FlashWriteGuard.h"
#include "StringBuffer.h"
#include "win32/types.h"

class PreferencesFile {
 public:
  // Longer texts are skipped on reading.
  static constexpr uint32_t kMaxTextLength = 1023;

  PreferencesFile() = default;
  PreferencesFile(const PreferencesFile&) = delete;
  PreferencesFile& operator=(const PreferencesFile&) = delete;
  ~PreferencesFile() { close(); }

  // An existing file only. False with the platform's last error.
  bool openForReading(const WCHAR* path);
  // Creates or empties the file, unshared, keeping the flash writable while
  // it is open.
  bool openForWriting(const WCHAR* path);
  bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  // Flushes a file open for writing; false with the platform's error when
  // that or closing fails.
  bool close();

  // Each false with the platform's last error once a write fails; later
  // writes then write nothing.
  bool writeNumber(uint32_t value);
  bool writeText(const WCHAR* text);
  bool writeBlock(const void* data, uint32_t size);
  bool writeFailed() const { return writeError_ != 0; }
  DWORD writeError() const { return writeError_; }

  uint32_t readNumber();
  void readText(StringBuffer& text);
  // A block whose header does not check out, or that cannot be allocated,
  // gives (null, 0); the next element is read after its header.
  void readBlock(std::unique_ptr<uint8_t[]>& data, uint32_t& size);
  bool cutShort() const { return cutShort_; }
  // A block header whose two numbers did not agree was seen.
  bool damaged() const { return damaged_; }

 private:
  bool readExactly(void* buffer, uint32_t count);
  bool skip(uint32_t count);
  uint32_t bytesLeft();
  bool writeBytes(const void* data, uint32_t count);

  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::optional<FlashWriteGuard> guard_;
  bool writing_ = false;
  bool cutShort_ = false;
  bool damaged_ = false;
  DWORD writeError_ = 0;
};
