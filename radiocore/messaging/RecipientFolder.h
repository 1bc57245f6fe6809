// The recipients of a short message: a named list of contacts, each kept as
// its names and numbers, written to and read from the contact and folder byte
// forms that the message boxes store.
//
// Seam: the phone book's folders (GSM::Folder, FolderImpl and ContactImpl with
// their byte forms) are not in the library yet, so a message keeps its
// recipients here, in the same byte form. The phone book's FolderImpl
// replaces this class.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Result.h"
#include "win32/types.h"

class RecipientFolder {
 public:
  // Markers of the byte forms.
  static constexpr uint8_t kContactMarker = 0xE2;
  static constexpr uint8_t kOldContactMarker = 0xE0;  // without the middle name
  static constexpr uint8_t kContactEnd = 0xE1;
  static constexpr uint8_t kNumberMarker = 0xB0;
  static constexpr uint8_t kFolderMarker = 0xF0;
  static constexpr uint8_t kFolderContact = 0xF1;
  static constexpr uint8_t kFolderEnd = 0xF2;
  static constexpr uint8_t kNoDefaultNumber = 12;
  // Function codes of the writes and reads.
  static constexpr short kCannotStoreData = 4142;
  static constexpr short kCannotReadData = 4143;
  // Causes.
  static constexpr DWORD kStoredDataCorrupted = 4214;
  static constexpr DWORD kBufferTooSmall = 4215;
  static constexpr DWORD kNullParameter = 4218;

  struct Contact {
    enum Text { cSurname, cGivenName, cMiddleName, cCompany, cTitle, cInitials, cFileAs, cTextCount };
    std::u16string texts[cTextCount];
    uint8_t kind = 0;
    uint8_t defaultId = kNoDefaultNumber;
    std::vector<std::pair<uint8_t, std::u16string>> numbers;  // (Id, number)
  };

  explicit RecipientFolder(const WCHAR* name) : name_(name ? name : u"") {}

  const std::u16string& getName() const { return name_; }
  int size() const { return static_cast<int>(contacts_.size()); }
  const Contact& at(int index) const { return contacts_[index]; }
  void add(const Contact& contact) { contacts_.push_back(contact); }
  void clear() { contacts_.clear(); }

  // "Surname, Given name", either name alone, or without a name the contact's
  // default number (its first when it has no default).
  static std::u16string displayName(const Contact& contact);

  int getStreamSize() const;
  // With a size below the one needed: `size` becomes that size and 4215.
  GSM::Result writeToStream(unsigned char* buffer, unsigned long& size) const;
  // `size` in: the bytes available; out: the bytes used. A malformed form
  // leaves the folder empty.
  GSM::Result readFromStream(const unsigned char* buffer, unsigned long& size);

 private:
  std::u16string name_;
  std::vector<Contact> contacts_;
};
