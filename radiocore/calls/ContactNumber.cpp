#include "ContactNumber.h"

const WCHAR* defaultNumberOf(GSM::Contact& contact) {
  GSM::Container<GSM::PhoneNumber*>* numbers = contact.getNumbers();
  for (int i = 0; numbers != nullptr && i < numbers->size(); ++i) {
    GSM::PhoneNumber* number = numbers->get(i);
    if (number != nullptr && number->getId() == contact.getDefaultNumber()) return number->getNumber();
  }
  return nullptr;
}

bool sameText(const WCHAR* a, const WCHAR* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}
