// A copy of a module's version resource (id 1) that texts and version
// numbers are read from and written into. The block follows the platform's
// published layout with its strings first: fixed information at byte 40,
// the string-file information at 92, its first string table at 128 and the
// first string entry at 152. A block that breaks that layout (an entry of
// length 0, a length or offset past the end) gives no texts; it is never
// read past its end.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "afx/CString.h"
#include "win32/modules.h"

class CVersionBlock {
 public:
  CVersionBlock() = default;
  // The version resource of a loaded module.
  explicit CVersionBlock(HMODULE module);
  // The version resource of a file, loaded as data for the time of reading.
  explicit CVersionBlock(LPCWSTR path);
  // A block given as bytes (as a resource holds it).
  explicit CVersionBlock(std::vector<uint8_t> block) : m_block(std::move(block)) { PadToWords(); }

  bool IsLoaded() const { return !m_block.empty(); }
  bool IsModified() const { return m_bModified; }
  const std::vector<uint8_t>& GetBlock() const { return m_block; }

  std::optional<CString> GetString(LPCWSTR key) const;
  std::optional<CString> GetFileVersion() const { return GetString(u"FileVersion"); }
  std::optional<CString> GetProductVersion() const { return GetString(u"ProductVersion"); }
  std::optional<CString> GetComments() const { return GetString(u"Comments"); }
  std::optional<CString> GetProductName() const { return GetString(u"ProductName"); }
  std::optional<CString> GetLegalCopyright() const { return GetString(u"LegalCopyright"); }

  // False when the key is not there or the block is not readable.
  bool SetString(LPCWSTR key, LPCWSTR value);
  bool SetFileVersion(LPCWSTR value) { return SetString(u"FileVersion", value); }
  bool SetProductVersion(LPCWSTR value) { return SetString(u"ProductVersion", value); }
  bool SetComments(LPCWSTR value) { return SetString(u"Comments", value); }
  bool SetProductName(LPCWSTR value) { return SetString(u"ProductName", value); }
  bool SetLegalCopyright(LPCWSTR value) { return SetString(u"LegalCopyright", value); }

  // Whether the block carries the fixed information with its signature.
  bool HasFixedInfo() const;
  // Parts 0 to 3 (most significant first); 0 without fixed information.
  WORD GetFixedFileVersion(int part) const { return GetFixedPart(kFileVersionAt, part); }
  WORD GetFixedProductVersion(int part) const { return GetFixedPart(kProductVersionAt, part); }
  bool SetFixedFileVersion(int part, WORD value) { return SetFixedPart(kFileVersionAt, part, value); }
  bool SetFixedProductVersion(int part, WORD value) { return SetFixedPart(kProductVersionAt, part, value); }

  static constexpr size_t kFixedInfoAt = 40;
  static constexpr size_t kStringFileInfoAt = 92;
  static constexpr size_t kStringTableAt = 128;
  static constexpr size_t kFirstEntryAt = 152;

 private:
  static constexpr size_t kFileVersionAt = kFixedInfoAt + 8;
  static constexpr size_t kProductVersionAt = kFixedInfoAt + 16;

  struct Entry {
    size_t at;       // start of the entry
    size_t length;   // its own length field
    size_t valueAt;  // first byte of the value
    size_t valueChars;
  };
  std::optional<Entry> Find(LPCWSTR key) const;
  WORD GetFixedPart(size_t at, int part) const;
  bool SetFixedPart(size_t at, int part, WORD value);
  uint16_t Word(size_t at) const { return static_cast<uint16_t>(m_block[at] | m_block[at + 1] << 8); }
  void SetWord(size_t at, size_t value);
  void Load(HMODULE module);
  void PadToWords();

  std::vector<uint8_t> m_block;
  bool m_bModified = false;
};
