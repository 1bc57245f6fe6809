/*
 * Keeps a file of fixed-size records that tie a small number to an entry name. Lookup and
 * allocation read it from the start, record by record; allocation appends a record with the lowest
 * free number, and release copies the other records to a temporary file that then replaces the
 * original. Each operation opens the file anew and closes it before it returns, which matters
 * because the open handle shares reading only. Numbers are stored in one byte and read back as
 * signed.
 */
#include "IndexFile.h"

#include <algorithm>
#include <array>

#include "win32/errors.h"
#include "win32/files.h"

namespace linkpanel {
namespace {

constexpr const WCHAR* kIndexFile = u"\\Windows\\prv.dat";
constexpr const WCHAR* kTemporaryFile = u"\\Windows\\prv.tmp";

using Record = std::array<uint8_t, kIndexRecordSize>;

// Owns one handle and closes it on every way out. Callers that must know whether closing worked
// call `close` themselves; the destructor then finds nothing left to do.
class File {
 public:
  explicit File(HANDLE handle) : handle_(handle) {}
  ~File() { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool close() {
    if (!isOpen()) return true;
    const bool ok = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

// OPEN_ALWAYS creates a missing file, so a first lookup meets an empty file and reports Missing,
// not Failed.
HANDLE openIndexFile() {
  return CreateFileW(kIndexFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
}

enum class Read { Record, End, Failed };

// A cut-off last record counts as the end: no reader can use it.
Read readRecord(const File& file, Record& record) {
  DWORD got = 0;
  if (!ReadFile(file.get(), record.data(), kIndexRecordSize, &got, nullptr)) return Read::Failed;
  return got == kIndexRecordSize ? Read::Record : Read::End;
}

// Compares little-endian units up to the record's zero unit, where the lengths must agree too: a
// record "AB" matches neither "A" nor "ABC". A record without a zero unit matches no name.
bool nameEquals(const Record& record, std::u16string_view name) {
  size_t i = 0;
  for (; kIndexNameOffset + 2 * i + 1 < kIndexRecordSize; ++i) {
    const auto unit = static_cast<char16_t>(record[kIndexNameOffset + 2 * i] | record[kIndexNameOffset + 2 * i + 1] << 8);
    if (unit == 0) return i == name.size();
    if (i >= name.size() || unit != name[i]) return false;
  }
  return false;
}

bool writeAll(const File& file, const uint8_t* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file.get(), data, size, &written, nullptr) && written == size;
}

}  // namespace

std::vector<uint8_t> indexRecord(int index, std::u16string_view name) {
  std::vector<uint8_t> record(kIndexRecordSize, 0);
  record[0] = static_cast<uint8_t>(static_cast<int8_t>(index));
  // One unit is held back so that the zero-filled record still ends in the terminator nameEquals
  // looks for.
  const size_t units = std::min(name.size(), (kIndexRecordSize - kIndexNameOffset) / 2 - 1);
  for (size_t i = 0; i < units; ++i) {
    record[kIndexNameOffset + 2 * i] = static_cast<uint8_t>(name[i]);
    record[kIndexNameOffset + 2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
  }
  return record;
}

IndexLookup lookupIndex(std::u16string_view name, int& index) {
  File file(openIndexFile());
  if (!file.isOpen()) return IndexLookup::Failed;
  Record record;
  for (;;) {
    switch (readRecord(file, record)) {
      case Read::Failed:
        return IndexLookup::Failed;
      case Read::End:
        return IndexLookup::Missing;
      case Read::Record:
        if (nameEquals(record, name)) {
          index = static_cast<int8_t>(record[0]);
          return IndexLookup::Found;
        }
    }
  }
}

// Returns -1 on any failure. It does not look for an existing record of `name`, so callers call it
// only when they hold no index.
int allocateIndex(std::u16string_view name) {
  File file(openIndexFile());
  if (!file.isOpen()) return -1;
  std::vector<int> taken;
  Record record;
  DWORD wholeRecords = 0;
  for (Read read; (read = readRecord(file, record)) != Read::End;) {
    if (read == Read::Failed) return -1;
    ++wholeRecords;
    if (taken.size() < kMaxIndexRecords) taken.push_back(static_cast<int8_t>(record[0]));
  }
  // A full allocator could not tell which indices are free beyond its room.
  if (wholeRecords >= kMaxIndexRecords) return -1;
  // Takes the lowest gap: with 0, 1 and 3 taken, the result is 2.
  int candidate = 0;
  while (std::find(taken.begin(), taken.end(), candidate) != taken.end()) ++candidate;
  // The new record follows the last whole one, so a cut-off tail cannot
  // shift every later record out of step.
  const auto end = static_cast<LONG>(wholeRecords * kIndexRecordSize);
  // SetEndOfFile cuts off a partial tail before the new record is written in its place.
  if (SetFilePointer(file.get(), end, nullptr, FILE_BEGIN) != static_cast<DWORD>(end) || !SetEndOfFile(file.get()))
    return -1;
  const auto bytes = indexRecord(candidate, name);
  if (!writeAll(file, bytes.data(), static_cast<DWORD>(bytes.size()))) return -1;
  // A failed close may mean the record was not stored, so the number is not handed out.
  if (!file.close()) return -1;
  return candidate;
}

// Succeeds as well when no record carries `index`; the file is then replaced by a copy of its
// whole records.
bool releaseIndex(int index) {
  {
    File source(openIndexFile());
    if (!source.isOpen()) return false;
    File target(CreateFileW(kTemporaryFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!target.isOpen()) return false;
    Record record;
    bool ok = true;
    // `ok` is tested before the next read, so copying stops at the first failed write. A cut-off
    // last record is not carried over.
    for (Read read; ok && (read = readRecord(source, record)) != Read::End;) {
      if (read == Read::Failed) ok = false;
      else if (static_cast<int8_t>(record[0]) != index) ok = writeAll(target, record.data(), kIndexRecordSize);
    }
    // Both files are closed before the move, which could not replace a file still held open here,
    // and a failed close of the target must keep the old file in place.
    const bool closedTarget = target.close();
    const bool closedSource = source.close();
    if (!ok || !closedTarget || !closedSource) {
      DeleteFileW(kTemporaryFile);
      return false;
    }
  }
  // One rename replaces the file: a failure leaves the old records in place
  // rather than no index file at all.
  if (!MoveFileExW(kTemporaryFile, kIndexFile, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(kTemporaryFile);
    return false;
  }
  return true;
}

}  // namespace linkpanel
