/*
 * Holds one typed value, either a 32-bit word inside the object or a text or byte block on the
 * heap that the object owns, and moves it to and from a stream. Setting, copying and reading a
 * value end in setWord or own, which release the old value before recording the new one. Typed
 * access and comparison check the kind and do not convert between kinds. A stream record is a kind
 * and a 32-bit word; for texts and bytes that word is a length, and the payload follows it.
 */
#include "Data.h"

#include <cstdlib>
#include <cstring>

#include "DbLog.h"
#include "LittleEndian.h"
#include "StreamPosSaver.h"
#include "StreamWords.h"
#include "TextCompare.h"

namespace RecordDb {

namespace {

// Lengths up to this are allocated before the read finds out whether the
// stream holds them; longer ones are checked against the bytes left first,
// so a damaged length cannot ask for gigabytes.
constexpr uint64_t kUncheckedLength = 4096;

uint32_t textLength(const WCHAR* text) {
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// A value cut short is a damaged stream, not the end of one.
DbStatus readPart(Stream& stream, void* buffer, uint32_t count) {
  DbStatus status = stream.read(buffer, count);
  status.map(cDbEndOfStream, cDbCorruptStream);
  return status;
}

}  // namespace

Data::Data(String value) {
  // A constructor cannot return a status, so a failed copy is published through DbStatus instead.
  const DbStatus status = setString(value);
  if (status.isError()) DbStatus::publish(status.getOwnCode());
}

Data::Data(Bytes value, uint32_t length) {
  const DbStatus status = setBytes(value, length);
  if (status.isError()) DbStatus::publish(status.getOwnCode());
}

Data Data::makeLong(int32_t value) {
  Data data;
  data.setLong(value);
  return data;
}

Data Data::makeId(Id value) {
  Data data;
  data.setId(value);
  return data;
}

Data::Data(const Data& other) : Streamable() {
  const DbStatus status = assign(other);
  if (status.isError()) DbStatus::publish(status.getOwnCode());
}

Data& Data::operator=(const Data& other) {
  if (this != &other) assign(other);
  return *this;
}

// Frees the owned block, so pointers obtained earlier through getValue or the String and Bytes
// conversions are no longer valid afterwards.
void Data::clear() {
  std::free(owned_);
  owned_ = nullptr;
  kind_ = cNone;
  word_ = 0;
  size_ = 0;
}

DbStatus Data::setWord(uint32_t kind, uint32_t word, uint32_t size) {
  clear();
  kind_ = kind;
  word_ = word;
  size_ = size;
  return DbStatus();
}

// Takes ownership of a malloc block, which clear later frees. The block must not be the one
// already held, since that is freed first.
void Data::own(uint32_t kind, void* block, uint32_t size) {
  clear();
  kind_ = kind;
  owned_ = block;
  size_ = size;
}

DbStatus Data::setBool(Bool value) { return setWord(cBool, value ? 1 : 0, 1); }
DbStatus Data::setInt(Int value) { return setWord(cInt, static_cast<uint32_t>(value), 4); }
DbStatus Data::setLong(int32_t value) { return setWord(cLong, static_cast<uint32_t>(value), 4); }
DbStatus Data::setChar(Char value) { return setWord(cChar, value, 2); }
DbStatus Data::setId(Id value) { return setWord(cId, value, 4); }

DbStatus Data::setString(String value) {
  if (value == nullptr) {
    own(cString, nullptr, 0);
    return DbStatus();
  }
  // The size is in bytes and includes the terminator: "ab" takes (2 + 1) * 2 = 6.
  const uint32_t bytes = (textLength(value) + 1) * 2;
  // The copy is made before own releases the old value, so the source may be this object's own
  // text, and a failed allocation leaves the old value in place.
  void* copy = std::malloc(bytes);
  if (copy == nullptr) return DbStatus(cDbOutOfMemory);
  std::memcpy(copy, value, bytes);
  own(cString, copy, bytes);
  return DbStatus();
}

DbStatus Data::setBytes(Bytes value, uint32_t length) {
  if (value == nullptr) {
    own(cBytes, nullptr, 0);
    return DbStatus();
  }
  // An empty value still gets a one-byte block, because a null block means a null value and the
  // two are written differently.
  void* copy = std::malloc(length > 0 ? length : 1);
  if (copy == nullptr) return DbStatus(cDbOutOfMemory);
  if (length > 0) std::memcpy(copy, value, length);
  own(cBytes, copy, length);
  return DbStatus();
}

DbStatus Data::assign(const Data& other) {
  if (this == &other) return DbStatus();
  if (other.kind_ == cString) return setString(static_cast<const WCHAR*>(other.owned_));
  if (other.kind_ == cBytes) return setBytes(static_cast<const uint8_t*>(other.owned_), other.size_);
  return setWord(other.kind_, other.word_, other.size_);
}

// Hands the block over without copying. The source keeps its kind and size but loses the block, so
// a text or byte source then reads as null, while a word value stays in both objects.
void Data::transfer(Data& other) {
  if (this == &other) return;
  clear();
  kind_ = other.kind_;
  word_ = other.word_;
  size_ = other.size_;
  owned_ = other.owned_;
  other.owned_ = nullptr;
}

// For word kinds the result points into this object, so it lives only as long as the object does
// and shows later changes.
const void* Data::getValue() const {
  if (kind_ == cString || kind_ == cBytes) return owned_;
  return &word_;
}

Data::operator Bool() const {
  // The kind must match exactly: asking an Int value for a Bool is logged and gives false, and the
  // other conversions likewise give zero or null.
  if (kind_ == cBool) return (word_ & 0xFF) != 0;
  dbLog("Data::operator Bool()");
  return false;
}

Data::operator Int() const {
  if (kind_ == cInt) return static_cast<Int>(word_);
  dbLog("Data::operator Int()");
  return 0;
}

Data::operator Long() const {
  if (kind_ == cLong) return static_cast<int32_t>(word_);
  dbLog("Data::operator Long()");
  return 0;
}

Data::operator Char() const {
  if (kind_ == cChar) return static_cast<Char>(word_ & 0xFFFF);
  dbLog("Data::operator Char()");
  return 0;
}

Data::operator String() const {
  if (kind_ == cString) return static_cast<const WCHAR*>(owned_);
  dbLog("Data::operator String()");
  return nullptr;
}

Data::operator Bytes() const {
  if (kind_ == cBytes) return static_cast<const uint8_t*>(owned_);
  dbLog("Data::operator Bytes()");
  return nullptr;
}

Data::operator Id() const {
  if (kind_ == cId) return word_;
  dbLog("Data::operator Id()");
  return 0;
}

// Byte values are refused even against other byte values, so both == and < are false for them.
bool Data::isComparableWith(const Data& other) const {
  if (kind_ > cId || other.kind_ > cId) {
    dbLog("Unknown data type.");
    return false;
  }
  if (kind_ != other.kind_) {
    dbLog("Data types don't match.");
    return false;
  }
  return kind_ != cBytes;
}

// Only for comparable values.
int Data::compare(const Data& other) const {
  switch (kind_) {
    case cBool:
      // Both operands are masked to a small range, so the subtraction cannot overflow.
      return static_cast<int>(word_ & 0xFF) - static_cast<int>(other.word_ & 0xFF);
    case cChar:
      return static_cast<int>(word_ & 0xFFFF) - static_cast<int>(other.word_ & 0xFFFF);
    case cInt:
    case cLong: {
      const auto a = static_cast<int32_t>(word_), b = static_cast<int32_t>(other.word_);
      // Compared rather than subtracted, because a difference can overflow: 2147483647 against -1
      // gives 1 - 0 = 1 here.
      return (a > b) - (a < b);
    }
    case cId:
      // Ids are ordered as unsigned numbers, so 0xFFFFFFFF comes after 1.
      return (word_ > other.word_) - (word_ < other.word_);
    case cString:
      return compareTexts(static_cast<const WCHAR*>(owned_), static_cast<const WCHAR*>(other.owned_));
    default:
      return 0;
  }
}

// None values are comparable but never equal, less or greater.
bool Data::operator==(const Data& other) const {
  return isComparableWith(other) && kind_ != cNone && compare(other) == 0;
}

bool Data::operator<(const Data& other) const { return isComparableWith(other) && kind_ != cNone && compare(other) < 0; }

// The held value is replaced only once the whole record has been read, so a failure on the way
// leaves it as it was. The guard is committed on the successful paths alone.
DbStatus Data::read(Stream& stream) {
  StreamPosSaver guard(stream);
  uint32_t kind = 0, word = 0;
  DbStatus status = readWord(stream, kind);
  if (status.isError()) return status;
  if (kind > cId) return DbStatus(cDbCorruptStream);
  status = readWord(stream, word);
  if (status.isError()) return status;

  if (kind != cString && kind != cBytes) {
    setWord(kind, word, 4);
    guard.commit();
    return status;
  }
  if (word == kNullLength) {
    own(kind, nullptr, 0);
    guard.commit();
    return status;
  }
  // The word counts characters for a text and bytes otherwise. The product is 64 bits wide so that
  // doubling cannot wrap: 0x80000000 characters give 0x100000000 bytes, not 0.
  const uint64_t bytes = kind == cString ? uint64_t{word} * 2 : word;
  if (bytes > kUncheckedLength && bytes > stream.bytesLeft()) return DbStatus(cDbCorruptStream);
  // A text gets two bytes more than the stream holds, for the terminator added below.
  auto* block = static_cast<uint8_t*>(std::malloc(kind == cString ? bytes + 2 : (bytes > 0 ? bytes : 1)));
  if (block == nullptr) return DbStatus(cDbOutOfMemory);
  status = bytes > 0 ? readPart(stream, block, static_cast<uint32_t>(bytes)) : DbStatus();
  if (status.isError()) {
    std::free(block);
    return status;
  }
  if (kind == cBytes) {
    own(cBytes, block, word);
  } else {
    auto* text = reinterpret_cast<WCHAR*>(block);
    // Each character is built from the two bytes at its own position, low byte first, so the
    // conversion can be done in place whatever the machine's byte order.
    for (uint32_t i = 0; i < word; ++i) text[i] = static_cast<WCHAR>(block[2 * i] | block[2 * i + 1] << 8);
    text[word] = 0;
    // The size runs to the first zero character, not to the stored length: five characters with a
    // zero at index 2 give (2 + 1) * 2 = 6.
    own(cString, block, (textLength(text) + 1) * 2);
  }
  guard.commit();
  return status;
}

// Expects the kind and word to have been read already, with the stream standing at the payload.
// Word kinds and null values have no payload, so the position stays where it is.
DbStatus Data::skip(Stream& stream, uint32_t kind, uint32_t word) {
  if (kind > cId) return DbStatus(cDbCorruptStream);
  if ((kind != cString && kind != cBytes) || word == kNullLength) return DbStatus();
  const uint64_t bytes = kind == cString ? uint64_t{word} * 2 : word;
  uint32_t position = 0, size = 0;
  DbStatus status = stream.getPosition(position);
  if (status.isOk()) status = stream.getSize(size);
  if (status.isError()) return status;
  // The position is checked first, since the unsigned subtraction after it would wrap if the
  // position were past the end.
  if (position > size || bytes > size - position) return DbStatus(cDbCorruptStream);
  return stream.seek(position + static_cast<uint32_t>(bytes));
}

DbStatus Data::write(Stream& stream) const {
  StreamPosSaver guard(stream);
  uint8_t header[8];
  LittleEndian::put32(header, kind_);
  const void* payload = nullptr;
  uint32_t payloadBytes = 0;
  if (kind_ == cString || kind_ == cBytes) {
    if (owned_ == nullptr) {
      // A null value is marked by this special length, which keeps it distinct from an empty one,
      // written with length 0.
      LittleEndian::put32(header + 4, kNullLength);
    } else if (kind_ == cBytes) {
      LittleEndian::put32(header + 4, size_);
      payload = owned_;
      payloadBytes = size_;
    } else {
      const uint32_t length = textLength(static_cast<const WCHAR*>(owned_));
      LittleEndian::put32(header + 4, length);
      payload = owned_;
      // The terminator is not written: "ab" has length 2 and a payload of 4 bytes, 12 with the
      // header.
      payloadBytes = length * 2;
    }
  } else {
    LittleEndian::put32(header + 4, kind_ == cBool ? (word_ & 0xFF ? 1 : 0) : kind_ == cChar ? (word_ & 0xFFFF) : word_);
  }
  // Header and payload go out in one write.
  uint8_t small[8 + 256];
  uint8_t* buffer = small;
  const uint32_t total = 8 + payloadBytes;
  // Records of up to 264 bytes, such as a text of 128 characters, are built on the stack; longer
  // ones need a heap buffer.
  if (total > sizeof small) {
    buffer = static_cast<uint8_t*>(std::malloc(total));
    if (buffer == nullptr) return DbStatus(cDbOutOfMemory);
  }
  std::memcpy(buffer, header, 8);
  if (kind_ == cString && payload != nullptr) {
    const auto* text = static_cast<const WCHAR*>(payload);
    for (uint32_t i = 0; i < payloadBytes / 2; ++i) {
      // Characters go out low byte first, the order in which read puts them together.
      buffer[8 + 2 * i] = static_cast<uint8_t>(text[i]);
      buffer[8 + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
  } else if (payloadBytes > 0) {
    std::memcpy(buffer + 8, payload, payloadBytes);
  }
  DbStatus status = stream.write(buffer, total);
  if (buffer != small) std::free(buffer);
  if (status.isOk()) guard.commit();
  return status;
}

}  // namespace RecordDb
