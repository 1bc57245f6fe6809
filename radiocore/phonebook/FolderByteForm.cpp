// The folder's byte form: a marker, the name, each contact's byte form behind
// its own marker, and an end marker.
#include "ByteForm.h"
#include "FolderImpl.h"
#include "PhoneBookCodes.h"

namespace {

constexpr unsigned kFolderMarker = 0xF0;
constexpr unsigned kContactMarker = 0xF1;
constexpr unsigned kEndMarker = 0xF2;

}  // namespace

// The 2 covers the folder and end markers. A name of 8 bytes and contacts of 10 and 20 bytes give
// 2 + 8 + 11 + 21 = 42.
int FolderImpl::getStreamSize() {
  unsigned long size = 2 + textBytes(name_.getText());
  for (int i = 0; i < ownCount(); ++i) size += 1 + static_cast<unsigned long>(ownAt(i)->getStreamSize());
  return static_cast<int>(size);
}

GSM::Result FolderImpl::writeToStream(unsigned char* buffer, unsigned long& size) {
  GSM::Result result(PhoneBookCodes::kStoreData);
  const auto needed = static_cast<unsigned long>(getStreamSize());
  // The size is tested before the pointer, so a caller can pass a null buffer with size 0 to learn
  // the size needed.
  if (needed > size) {
    size = needed;
    return result(PhoneBookCodes::kBufferTooSmall, GSM::Result::cStringId);
  }
  if (buffer == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  ByteFormWriter out(buffer);
  out.byte(kFolderMarker);
  out.text(name_.getText());
  for (int i = 0; i < ownCount(); ++i) {
    out.byte(kContactMarker);
    // Goes in as the space left and must come back as the bytes written, because skip advances by
    // it.
    unsigned long room = needed - static_cast<unsigned long>(out.position() - buffer);
    GSM::Result written = ownAt(i)->writeToStream(out.position(), room);
    if (!written.isOk()) return written;
    out.skip(room);
  }
  out.byte(kEndMarker);
  size = static_cast<unsigned long>(out.position() - buffer);
  return result;
}

GSM::Result FolderImpl::readFromStream(const unsigned char* buffer, unsigned long& size) {
  GSM::Result result(PhoneBookCodes::kReadData);
  if (buffer == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  ByteFormReader in(buffer, size);
  unsigned marker = 0;
  if (!in.byte(marker) || marker != kFolderMarker) return result(PhoneBookCodes::kCorruptedData, GSM::Result::cStringId);
  // Cleared only after the marker matched: data that is not a folder leaves the contents
  // untouched.
  clear();
  StringBuffer name;
  if (!in.text(name)) return result(PhoneBookCodes::kCorruptedData, GSM::Result::cStringId);
  name_.assign(name);
  unsigned next = 0;
  // Peeking leaves an end marker in place for the check after the loop.
  while (in.peek(next) && next == kContactMarker) {
    in.skip(1);
    ContactImpl contact;
    // Passed in as the bytes left and read back as the bytes consumed, which places the reader on
    // the next marker.
    unsigned long used = in.left();
    GSM::Result read = contact.readFromStream(in.position(), used);
    // add stores a copy, so the local contact may go at the end of each round.
    if (read.isOk()) read = add(&contact);
    if (!read.isOk()) {
      // A failed contact discards those already read, but the new name remains.
      clear();
      return read;
    }
    in.skip(used);
  }
  if (!in.byte(next) || next != kEndMarker) {
    clear();
    return result(PhoneBookCodes::kCorruptedData, GSM::Result::cStringId);
  }
  size = in.used();
  return result;
}
