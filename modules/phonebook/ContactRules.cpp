#include "ContactRules.h"

#include "PhoneBookIds.h"

namespace phonebook {

const WCHAR* const kLetterTexts[kLetterButtons] = {u"#ab", u"cde", u"fgh", u"ijk", u"lmn",
                                                    u"opq", u"rst", u"uvw", u"xyz"};

WCHAR TakeLetter(const WCHAR* text, int& position) {
  if (position < 0 || position > 2) position = 0;
  const WCHAR letter = text[position];
  position = (position + 1) % 3;
  return letter == u'#' ? WCHAR(0) : letter;
}

void LetterButtonSpan(int index, int& left, int& right) {
  int previousRight = 0;
  for (int i = 0; i <= index; ++i) {
    left = i == 0 ? 0 : previousRight - 1;
    right = (i + 1) * 239 / 9;
    previousRight = right;
  }
}

const WCHAR* NumberOfKind(GSM::Contact* contact, GSM::PhoneNumber::Id kind) {
  if (contact == nullptr || kind == GSM::PhoneNumber::cNone) return nullptr;
  GSM::Container<GSM::PhoneNumber*>* numbers = contact->getNumbers();
  if (numbers == nullptr) return nullptr;
  for (int i = 0; i < numbers->size(); ++i) {
    GSM::PhoneNumber* number = numbers->get(i);
    if (number != nullptr && number->getId() == kind) return number->getNumber();
  }
  return nullptr;
}

std::u16string DefaultNumber(GSM::Contact* contact) {
  if (contact == nullptr) return {};
  const WCHAR* number = NumberOfKind(contact, contact->getDefaultNumber());
  return number != nullptr ? std::u16string(number) : std::u16string();
}

int RealNumberCount(GSM::Contact* contact) {
  if (contact == nullptr) return 0;
  GSM::Container<GSM::PhoneNumber*>* numbers = contact->getNumbers();
  if (numbers == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < numbers->size(); ++i) {
    GSM::PhoneNumber* number = numbers->get(i);
    if (number != nullptr && number->getId() != GSM::PhoneNumber::cNone) ++count;
  }
  return count;
}

namespace {
constexpr UINT kKindMenuIds[GSM::PhoneNumber::kKinds] = {
    ID_KIND_MOBILE, ID_KIND_CAR,   ID_KIND_BUSINESS, ID_KIND_BUSINESS2,    ID_KIND_ASSISTANT, ID_KIND_HOME,
    ID_KIND_HOME2,  ID_KIND_PAGER, ID_KIND_RADIO,    ID_KIND_BUSINESS_FAX, ID_KIND_HOME_FAX};
}  // namespace

UINT KindMenuId(GSM::PhoneNumber::Id kind) {
  return kind >= 0 && kind < GSM::PhoneNumber::kKinds ? kKindMenuIds[kind] : static_cast<UINT>(-1);
}

GSM::PhoneNumber::Id KindOfMenuId(UINT id) {
  for (int kind = 0; kind < GSM::PhoneNumber::kKinds; ++kind) {
    if (kKindMenuIds[kind] == id) return static_cast<GSM::PhoneNumber::Id>(kind);
  }
  return GSM::PhoneNumber::cNone;
}

}  // namespace phonebook
