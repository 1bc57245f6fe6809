#include "StatusReportText.h"

#include "Contact.h"
#include "PhoneBook.h"
#include "PhoneBookCodes.h"

namespace {

// TP-Status values (3GPP TS 23.040 9.2.3.15) and their texts; searched in
// order, the first equal value wins.
struct StatusText {
  int status;
  unsigned textId;
};
constexpr StatusText kStatusTexts[] = {
    {0, 4501},  {1, 4502},  {2, 4503},  {32, 4504}, {96, 4504}, {33, 4505}, {97, 4505},
    {34, 4506}, {98, 4506}, {35, 4507}, {99, 4507}, {36, 4508}, {68, 4508}, {100, 4508},
    {37, 4509}, {101, 4509}, {64, 4510}, {65, 4511}, {66, 4512}, {67, 4513}, {69, 4514},
    {70, 4515}, {71, 4516}, {72, 4517}, {73, 4518},
};

unsigned textIdOf(int status) {
  for (const StatusText& entry : kStatusTexts) {
    if (entry.status == status) return entry.textId;
  }
  return PhoneBookCodes::kUnknownResult;
}

}  // namespace

StringBuffer formatStatusReportText(int status, const StringBuffer& recipient) {
  StringBuffer pattern;
  if (!pattern.loadString(PhoneBookCodes::kStatusReportTemplate)) return StringBuffer();
  return expandStatusReportTemplate(pattern.getText(), status, recipient);
}

StringBuffer expandStatusReportTemplate(const WCHAR* pattern, int status, const StringBuffer& recipient) {
  StringBuffer text;
  for (const WCHAR* c = pattern; c != nullptr && *c != 0; ++c) {
    if (*c != u'^') {
      text.appendChar(*c);
      continue;
    }
    // A marker at the very end of a language file's template has no
    // character after it: it is dropped and the end stays the end.
    if (c[1] == 0) break;
    ++c;
    if (*c == u'0') {
      GSM::Contact* contact = GSM::PhoneBook::lookup(recipient.getText());
      const WCHAR* name = contact != nullptr ? contact->getName(4, 3, false, nullptr) : nullptr;
      text.append(name != nullptr && name[0] != 0 ? name : recipient.getText());
    } else if (*c == u'1') {
      text.appendInt(status);
    } else if (*c == u'2') {
      StringBuffer meaning;
      meaning.loadString(textIdOf(status));
      text.append(meaning.getText());
    }
  }
  return text;
}
