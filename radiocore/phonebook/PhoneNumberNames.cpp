/*
 * Finds the label of a phone number id by adding it to a string-table base: id 2 loads 4302, or
 * 4313 in long form.
 */
#include "Contact.h"
#include "StringBuffer.h"

namespace {

constexpr UINT kShortLabels = 4300;
constexpr UINT kLongLabels = 4311;

}  // namespace

const WCHAR* GSM::PhoneNumber::getIdName(Id id, bool longForm) {
  // Shared by all calls, so the next one overwrites the returned text.
  static StringBuffer label;
  label.loadString((longForm ? kLongLabels : kShortLabels) + static_cast<UINT>(id));
  return label.isEmpty() ? u"" : label.getText();
}

GSM::PhoneNumber::Id operator++(GSM::PhoneNumber::Id& id) {
  id = static_cast<GSM::PhoneNumber::Id>(id + 1);
  return id;
}

GSM::Contact::~Contact() = default;
