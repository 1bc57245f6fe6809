#include "CVersionBlock.h"

#include <algorithm>

#include "win32/resources.h"

namespace {

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr size_t kEntryHeader = 6;  // length, value length, type

size_t RoundUp4(size_t n) { return (n + 3) & ~size_t{3}; }

}  // namespace

CVersionBlock::CVersionBlock(HMODULE module) { Load(module); }

CVersionBlock::CVersionBlock(LPCWSTR path) {
  HMODULE data = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!data) return;
  Load(data);
  FreeLibrary(data);
}

void CVersionBlock::Load(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
  if (!found) return;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  DWORD size = SizeofResource(module, found);
  if (!bytes || size == 0) return;
  m_block.assign(bytes, bytes + size);
  PadToWords();
}

// Entries are laid out on 4-byte boundaries; a block whose last entry ends
// without its padding gets it, so every entry's padded end lies inside.
void CVersionBlock::PadToWords() { m_block.resize(RoundUp4(m_block.size()), 0); }

void CVersionBlock::SetWord(size_t at, size_t value) {
  m_block[at] = static_cast<uint8_t>(value);
  m_block[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::optional<CVersionBlock::Entry> CVersionBlock::Find(LPCWSTR key) const {
  if (m_block.size() < kFirstEntryAt) return std::nullopt;
  size_t tableEnd = std::min(kStringTableAt + Word(kStringTableAt), m_block.size());
  size_t wanted = std::char_traits<char16_t>::length(key);
  for (size_t at = kFirstEntryAt; at + kEntryHeader <= tableEnd;) {
    size_t length = Word(at);
    // A zero length would never move on; one past the table is damage.
    if (length < kEntryHeader || at + length > tableEnd) return std::nullopt;
    size_t entryEnd = at + length;
    size_t keyAt = at + kEntryHeader;
    size_t keyChars = 0;
    while (keyAt + 2 * keyChars + 1 < entryEnd && Word(keyAt + 2 * keyChars) != 0) ++keyChars;
    if (keyAt + 2 * keyChars + 1 >= entryEnd) return std::nullopt;  // key without its zero
    size_t valueAt = RoundUp4(keyAt + 2 * (keyChars + 1));
    bool same = keyChars == wanted;
    for (size_t i = 0; same && i < keyChars; ++i) same = Word(keyAt + 2 * i) == key[i];
    if (same) {
      if (valueAt > entryEnd) return std::nullopt;
      size_t chars = std::min<size_t>(Word(at + 2), (entryEnd - valueAt) / 2);
      return Entry{at, length, valueAt, chars};
    }
    at += RoundUp4(length);
  }
  return std::nullopt;
}

std::optional<CString> CVersionBlock::GetString(LPCWSTR key) const {
  auto entry = Find(key);
  if (!entry) return std::nullopt;
  std::u16string value;
  for (size_t i = 0; i < entry->valueChars; ++i) {
    char16_t unit = Word(entry->valueAt + 2 * i);
    if (unit == 0) break;
    value.push_back(unit);
  }
  return CString(value);
}

bool CVersionBlock::SetString(LPCWSTR key, LPCWSTR value) {
  auto entry = Find(key);
  if (!entry) return false;
  size_t chars = std::char_traits<char16_t>::length(value) + 1;
  size_t newLength = entry->valueAt - entry->at + 2 * chars;
  if (newLength > 0xFFFF) return false;
  // The rest of the block moves by the difference of the padded entry
  // sizes, so the entries after this one stay on their 4-byte boundaries.
  size_t oldEnd = entry->at + RoundUp4(entry->length);
  size_t newEnd = entry->at + RoundUp4(newLength);
  size_t unpaddedOldEnd = entry->at + entry->length;
  size_t unpaddedNewEnd = entry->at + newLength;
  // Each enclosing block ends either where this entry ends unpadded (it is
  // its last) or somewhere after its padding.
  size_t containers[] = {0, kStringFileInfoAt, kStringTableAt};
  size_t lengths[3];
  for (int i = 0; i < 3; ++i) {
    size_t start = containers[i];
    size_t end = start + Word(start);
    if (end == unpaddedOldEnd) {
      lengths[i] = unpaddedNewEnd - start;
    } else {
      lengths[i] = end + newEnd - oldEnd - start;
    }
    if (lengths[i] > 0xFFFF) return false;
  }
  if (newEnd > oldEnd) {
    m_block.insert(m_block.begin() + static_cast<std::ptrdiff_t>(oldEnd), newEnd - oldEnd, 0);
  } else if (newEnd < oldEnd) {
    m_block.erase(m_block.begin() + static_cast<std::ptrdiff_t>(newEnd),
                  m_block.begin() + static_cast<std::ptrdiff_t>(oldEnd));
  }
  for (int i = 0; i < 3; ++i) SetWord(containers[i], lengths[i]);
  SetWord(entry->at, newLength);
  SetWord(entry->at + 2, chars);
  std::fill(m_block.begin() + static_cast<std::ptrdiff_t>(entry->valueAt),
            m_block.begin() + static_cast<std::ptrdiff_t>(newEnd), 0);
  for (size_t i = 0; i + 1 < chars; ++i) SetWord(entry->valueAt + 2 * i, value[i]);
  m_bModified = true;
  return true;
}

bool CVersionBlock::HasFixedInfo() const {
  if (m_block.size() < kStringFileInfoAt || Word(2) < 52) return false;
  uint32_t signature = Word(kFixedInfoAt) | static_cast<uint32_t>(Word(kFixedInfoAt + 2)) << 16;
  return signature == kFixedInfoSignature;
}

// Each version is two 32-bit values, most significant first, each with its
// high word first.
WORD CVersionBlock::GetFixedPart(size_t at, int part) const {
  if (part < 0 || part > 3 || !HasFixedInfo()) return 0;
  size_t word = at + (part / 2) * 4 + (part % 2 == 0 ? 2 : 0);
  return Word(word);
}

bool CVersionBlock::SetFixedPart(size_t at, int part, WORD value) {
  if (part < 0 || part > 3 || !HasFixedInfo()) return false;
  SetWord(at + (part / 2) * 4 + (part % 2 == 0 ? 2 : 0), value);
  m_bModified = true;
  return true;
}
