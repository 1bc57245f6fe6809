#include "ContactImpl.h"

#include "ContactCache.h"
#include "DialableNumber.h"
#include "PackedNumber.h"
#include "PhoneBookCodes.h"
#include <new>

#include "win32/strings.h"

namespace {

// The texts read from the store, by text, as property indexes.
constexpr int kStoredTexts[][2] = {
    {ContactImpl::cSurname, ContactCache::cSurname}, {ContactImpl::cGivenName, ContactCache::cGivenName},
    {ContactImpl::cMiddleName, ContactCache::cMiddleName}, {ContactImpl::cCompany, ContactCache::cCompany},
    {ContactImpl::cTitle, ContactCache::cTitle}, {ContactImpl::cFileAs, ContactCache::cFileAs},
};

bool isBlank(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0x3000; }

}  // namespace

void ContactImpl::NumberList::clear() {
  for (int i = 0; i < items_.count(); ++i) delete static_cast<PhoneNumberImpl*>(items_.at(i));
  while (items_.count() > 0) items_.removeAt(items_.count() - 1);
}

ContactImpl::ContactImpl() = default;

ContactImpl::ContactImpl(const WCHAR* number) {
  if (number != nullptr && number[0] != 0 && appendNumber(number, GSM::PhoneNumber::cMobile)) {
    defaultNumber_ = GSM::PhoneNumber::cMobile;
  }
}

ContactImpl::ContactImpl(const ContactImpl& other) : GSM::Contact() {
  for (int i = 0; i < kTexts; ++i) texts_[i].assign(other.texts_[i]);
  nameKind_ = other.nameKind_;
  defaultNumber_ = other.defaultNumber_;
  copyNumbersFrom(other);
}

ContactImpl::ContactImpl(GSM::Contact* other) {
  if (other == nullptr) return;
  texts_[cSurname].assign(other->getName(3, 0, false, nullptr));
  texts_[cGivenName].assign(other->getName(2, 0, false, nullptr));
  GSM::Container<GSM::PhoneNumber*>* numbers = other->getNumbers();
  const GSM::PhoneNumber::Id chosen = other->getDefaultNumber();
  for (int i = 0; numbers != nullptr && i < numbers->size(); ++i) {
    GSM::PhoneNumber* number = numbers->get(i);
    if (number == nullptr) continue;
    if (appendNumber(number->getNumber(), number->getId()) && number->getId() == chosen) defaultNumber_ = chosen;
  }
}

ContactImpl::~ContactImpl() = default;

const WCHAR* ContactImpl::getText(Text text) const {
  return texts_[text].isEmpty() ? u"" : texts_[text].getText();
}

bool ContactImpl::appendNumber(const WCHAR* text, GSM::PhoneNumber::Id id) {
  auto* number = new (std::nothrow) PhoneNumberImpl(text, id);
  if (number == nullptr) return false;
  if (numbers_.append(number)) return true;
  delete number;
  return false;
}

void ContactImpl::copyNumbersFrom(const ContactImpl& other) {
  for (int i = 0; i < other.numbers_.count(); ++i) {
    PhoneNumberImpl* number = other.numbers_.at(i);
    appendNumber(number->getNumber(), number->getId());
  }
}

GSM::Result ContactImpl::setDefaultNumber(GSM::PhoneNumber::Id id) {
  defaultNumber_ = id;
  return GSM::Result(PhoneBookCodes::kSelectNumber);
}

void ContactImpl::reset() {
  nameKind_ = 0;
  defaultNumber_ = GSM::PhoneNumber::cNone;
  for (StringBuffer& text : texts_) text.clear();
  numbers_.clear();
}

void ContactImpl::assign(const ContactImpl& other) {
  if (&other == this) return;
  for (int i = 0; i < kTexts; ++i) texts_[i].assign(other.texts_[i]);
  nameKind_ = other.nameKind_;
  numbers_.clear();
  copyNumbersFrom(other);
  defaultNumber_ = GSM::PhoneNumber::cNone;
  for (int i = 0; i < numbers_.count(); ++i) {
    if (numbers_.at(i)->getId() == other.defaultNumber_) defaultNumber_ = other.defaultNumber_;
  }
}

bool ContactImpl::setNumber(GSM::PhoneNumber::Id id, const WCHAR* text) {
  if (id == GSM::PhoneNumber::cNone) return true;
  bool replaced = false;
  for (int i = 0; i < numbers_.count(); ++i) {
    if (numbers_.at(i)->getId() != id) continue;
    *numbers_.at(i) = PhoneNumberImpl(text, id);
    replaced = true;
  }
  return replaced || appendNumber(text, id);
}

void ContactImpl::chooseFirstNumber() {
  defaultNumber_ = numbers_.count() > 0 ? numbers_.at(0)->getId() : GSM::PhoneNumber::cNone;
}

const WCHAR* ContactImpl::defaultNumberText() const {
  for (int i = 0; i < numbers_.count(); ++i) {
    if (numbers_.at(i)->getId() == defaultNumber_) return numbers_.at(i)->getNumber();
  }
  return u"";
}

const WCHAR* ContactImpl::getName(int format, int mode, bool numberIfNoName, const WCHAR* extra) {
  static StringBuffer buffer;
  buffer.clear();
  const WCHAR* number = defaultNumber_ == GSM::PhoneNumber::cNone ? u"" : defaultNumberText();
  const WCHAR* primary = getText(format == 8 ? cFileAs : (nameKind_ == kCompanyStandsForName ? cCompany : cSurname));
  const WCHAR* given = getText(cGivenName);
  const WCHAR* title = getText(cTitle);

  // Formats 0 to 7 fall back to what the contact has; a format outside 0..8
  // names nothing.
  if (format >= 0 && format < 8) {
    static constexpr int kNoPrimary[8] = {0, 1, 2, 0, 2, 2, 0, 2};
    static constexpr int kNoGiven[8] = {0, 1, 0, 3, 3, 3, 6, 6};
    static constexpr int kNoTitle[8] = {0, 1, 2, 3, 4, 5, 3, 4};
    if (primary[0] == 0) format = kNoPrimary[format];
    if (given[0] == 0) format = kNoGiven[format];
    if (title[0] == 0) format = kNoTitle[format];
  }
  StringBuffer name;
  switch (format) {
    case 1:
      name.assign(getText(cInitials));
      break;
    case 2:
      name.assign(given);
      break;
    case 3:
    case 8:
      name.assign(primary);
      break;
    case 4:
      name.assign(given);
      name.append(u" ");
      name.append(primary);
      break;
    case 5:
      name.assign(primary);
      name.append(u", ");
      name.append(given);
      break;
    case 6:
      name.assign(title);
      name.append(u" ");
      name.append(primary);
      break;
    case 7:
      name.assign(title);
      name.append(u" ");
      name.append(given);
      name.append(u" ");
      name.append(primary);
      break;
    default:
      break;
  }

  int m = number[0] == 0 ? 0 : mode;
  if (name.isEmpty() && numberIfNoName && number[0] != 0) {
    name.assign(number);
    m = 0;
  }
  const bool hasExtra = extra != nullptr && extra[0] != 0;
  const WCHAR* detail = nullptr;
  if (m == 1) detail = number;
  if (m == 2 || m == 3) detail = GSM::PhoneNumber::getIdName(defaultNumber_, m == 3);

  if (!name.isEmpty()) {
    if (m == 0) {
      buffer.assign(name);
      if (hasExtra) {
        buffer.append(u" (");
        buffer.append(extra);
        buffer.append(u")");
      }
    } else if (detail != nullptr) {
      buffer.assign(name);
      buffer.append(u" (");
      buffer.append(detail);
      if (hasExtra) {
        buffer.append(u", ");
        buffer.append(extra);
      }
      buffer.append(u")");
    }
  } else if (m == 0) {
    if (hasExtra) buffer.assign(extra);
  } else {
    if (detail != nullptr) buffer.assign(detail);
    if (hasExtra) {
      buffer.append(u", ");
      buffer.append(extra);
    }
  }
  return buffer.isEmpty() ? u"" : buffer.getText();
}

void ContactImpl::buildInitials() {
  if (!texts_[cInitials].isEmpty()) return;
  for (Text source : {cGivenName, cMiddleName, cSurname}) {
    for (const WCHAR* c = getText(source); *c != 0; ++c) {
      if (isBlank(*c)) continue;
      texts_[cInitials].appendChar(*c);
      break;
    }
  }
}

void ContactImpl::loadFromStore(CEOID oid, bool keypadForm, int maxNumberLength) {
  ContactCache& cache = ContactCache::get();
  // One lock over the whole load: every property comes from one record.
  auto lock = cache.lock();
  for (StringBuffer& text : texts_) text.clear();
  for (const auto& [text, property] : kStoredTexts) cache.getTextById(oid, property, texts_[text]);
  buildInitials();
  numbers_.clear();
  for (int id = 0; id < GSM::PhoneNumber::kKinds; ++id) {
    StringBuffer number;
    cache.getTextById(oid, id, number);
    if (number.isEmpty()) continue;
    if (keypadForm) toDialable(number, false);
    if (maxNumberLength > 0) number.truncate(maxNumberLength);
    appendNumber(number.isEmpty() ? u"" : number.getText(), static_cast<GSM::PhoneNumber::Id>(id));
  }
  nameKind_ = texts_[cSurname].isEmpty() && texts_[cGivenName].isEmpty() ? kCompanyStandsForName : 0;
}

bool ContactImpl::sameNumber(const ContactImpl& other) {
  if (defaultNumber_ == GSM::PhoneNumber::cNone || other.defaultNumber_ == GSM::PhoneNumber::cNone) return false;
  const WCHAR* mine = nullptr;
  const WCHAR* theirs = nullptr;
  for (int i = 0; i < numbers_.count() && mine == nullptr; ++i) {
    if (numbers_.at(i)->getId() == defaultNumber_) mine = numbers_.at(i)->getNumber();
  }
  for (int i = 0; i < other.numbers_.count() && theirs == nullptr; ++i) {
    if (other.numbers_.at(i)->getId() == other.defaultNumber_) theirs = other.numbers_.at(i)->getNumber();
  }
  if (mine == nullptr || theirs == nullptr) return false;
  PackedNumber first, second;
  first.parse(mine);
  second.parse(theirs);
  return first.equals(second);
}
