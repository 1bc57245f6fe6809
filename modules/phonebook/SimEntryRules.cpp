#include "SimEntryRules.h"

namespace phonebook {

bool IsPhoneNumberCharacter(WCHAR character) {
  return character < 0x20 || character == u'+' || (character >= u'0' && character <= u'9');
}

std::u16string LeadingNumber(const std::u16string& text) {
  const size_t end = text.find_first_not_of(u"0123456789+");
  return end == std::u16string::npos ? text : text.substr(0, end);
}

EntryCheck CheckEntry(const std::u16string& name, const std::u16string& number, int index, int size, bool freeEntry,
                      bool targetHasName) {
  if (!freeEntry && name.empty()) return EntryCheck::EmptyName;
  if (!freeEntry && number.empty()) return EntryCheck::EmptyNumber;
  if (index < 1 || index > size) return EntryCheck::IndexOutOfRange;
  if (!freeEntry && !targetHasName) return EntryCheck::TargetEmpty;
  return EntryCheck::Ok;
}

std::u16string SimStorableName(const std::u16string& name, int limit, WCHAR (*toSendable)(WCHAR)) {
  std::u16string kept;
  for (WCHAR character : name) {
    if (limit >= 0 && static_cast<int>(kept.size()) >= limit) break;
    if (character == u'"') continue;
    if (toSendable != nullptr && toSendable(character) == 0) continue;
    kept += character;
  }
  return kept;
}

}  // namespace phonebook
