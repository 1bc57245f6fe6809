// The records of the message store as they lie in its files: a field count,
// then each field's id and typed value. Oracle: the records that read are
// written, and what is written reads back and is written again to the same
// octets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "MemoryStream.h"
#include "Record.h"

namespace {

using RecordDb::MemoryStream;
using RecordDb::Record;

std::vector<uint8_t> written(const std::vector<Record>& records) {
  MemoryStream out;
  for (const Record& record : records)
    if (!record.write(out).isOk()) std::abort();
  return out.bytes();
}

// Every record that reads before the first one that does not.
std::vector<Record> readAll(const uint8_t* data, size_t size) {
  MemoryStream in;
  if (size != 0 && !in.write(data, static_cast<uint32_t>(size)).isOk()) std::abort();
  in.seekToBegin();
  std::vector<Record> records;
  for (;;) {
    bool eof = true;
    if (!in.isEof(eof).isOk() || eof) break;
    Record record;
    if (!record.read(in).isOk()) break;
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> once = written(readAll(data, size));
  const std::vector<Record> again = readAll(once.data(), once.size());
  if (written(again) != once) std::abort();
  return 0;
}
