// A typed value of the record database. On a stream: a 4-byte kind tag, then
// a 4-byte value word, or for a text its length in code units and the code
// units, for a block its length and the bytes (0xFFFFFFFF for a missing text
// or block); all little-endian.
#pragma once

#include <cstdint>

#include "DbStatus.h"
#include "Stream.h"
#include "win32/types.h"

namespace RecordDb {

enum DataKind : uint32_t {
  cNone = 0,
  cBool = 1,
  cInt = 2,
  cLong = 3,
  cChar = 4,
  cString = 5,
  cBytes = 6,
  cId = 7,
};

using Bool = bool;
using Int = int32_t;
using Long = long;  // a 32-bit value, widened
using Char = char16_t;
using String = const WCHAR*;
using Bytes = const uint8_t*;
using Id = uint32_t;

class Data : public Streamable {
 public:
  // The length a missing text or block is written with.
  static constexpr uint32_t kNullLength = 0xFFFFFFFF;

  Data() = default;
  explicit Data(Bool value) { setBool(value); }
  explicit Data(Int value) { setInt(value); }
  explicit Data(Char value) { setChar(value); }
  explicit Data(String value);
  Data(Bytes value, uint32_t length);
  static Data makeLong(int32_t value);
  static Data makeId(Id value);
  // A failed copy publishes its code as the pending code and leaves None.
  Data(const Data& other);
  Data& operator=(const Data& other);
  virtual ~Data() { clear(); }

  DbStatus setBool(Bool value);
  DbStatus setInt(Int value);
  DbStatus setLong(int32_t value);
  DbStatus setChar(Char value);
  // Copies the text (null for a missing one); without memory the old value stays.
  DbStatus setString(String value);
  DbStatus setBytes(Bytes value, uint32_t length);
  DbStatus setId(Id value);
  DbStatus assign(const Data& other);
  // Takes the other's value; the other keeps its kind and size without a text or block.
  void transfer(Data& other);
  void clear();

  uint32_t getType() const { return kind_; }
  const void* getValue() const;
  uint32_t getSize() const { return size_; }

  // The value when the kind matches, else 0 or null.
  explicit operator Bool() const;
  explicit operator Int() const;
  explicit operator Long() const;
  explicit operator Char() const;
  explicit operator String() const;
  explicit operator Bytes() const;
  explicit operator Id() const;

  // Values compare only when their kinds are equal and not Bytes; two None
  // values compare but are never equal, less or greater.
  bool operator==(const Data& other) const;
  bool operator<(const Data& other) const;
  bool operator>(const Data& other) const { return other < *this; }
  bool isComparableWith(const Data& other) const;
  // For comparable values only: below, at or above 0 as this value is less
  // than, equal to or greater than the other (0 for None).
  int compare(const Data& other) const;

  DbStatus read(Stream& stream) override;
  DbStatus write(Stream& stream) const override;
  // Moves past the rest of a value whose kind tag and value word were read,
  // checking it as read does.
  static DbStatus skip(Stream& stream, uint32_t kind, uint32_t word);

 private:
  DbStatus setWord(uint32_t kind, uint32_t word, uint32_t size);
  void own(uint32_t kind, void* block, uint32_t size);

  uint32_t kind_ = cNone;
  uint32_t word_ = 0;
  void* owned_ = nullptr;  // the text or block of String and Bytes
  uint32_t size_ = 0;
};

}  // namespace RecordDb
