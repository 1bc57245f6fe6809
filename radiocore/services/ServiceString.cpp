#include "ServiceString.h"

#include "ServiceCodeTable.h"

namespace {

using Services = GSM::SupplementaryServices;

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The procedure prefix and its length; 0 when the text has none.
int readPrefix(const WCHAR* text, Services::Action& action) {
  if (text[0] == u'*') {
    if (text[1] == u'*') return action = Services::cRegistration, 2;
    if (text[1] == u'#') return action = Services::cInterrogation, 2;
    return action = Services::cActivation, 1;
  }
  if (text[0] == u'#') {
    if (text[1] == u'#') return action = Services::cErasure, 2;
    return action = Services::cDeactivation, 1;
  }
  return 0;
}

}  // namespace

bool ServiceString::parse(const WCHAR* text, bool allowNetwork) {
  *this = ServiceString();
  if (text == nullptr) return false;
  Services::Action action = Services::cNoAction;
  const int prefix = readPrefix(text, action);
  if (prefix == 0) return false;
  int position = prefix;

  const ServiceCodeRow* row = nullptr;
  int rowIndex = 0;
  if (isDigit(text[position]) && isDigit(text[position + 1])) {
    char digits[4] = {static_cast<char>(text[position]), static_cast<char>(text[position + 1]), 0, 0};
    if (isDigit(text[position + 2])) digits[2] = static_cast<char>(text[position + 2]);
    row = ServiceCodeTable::find(digits, rowIndex);
    if (row != nullptr) position += digits[2] != 0 ? 3 : 2;
  }

  int fieldCount = 0;
  Utilities::Range ranges[kMaxFields];
  Services::Code code = Services::cNoCode;
  bool network = true;
  if (row != nullptr) {
    while (text[position] == u'*') {
      if (fieldCount == row->maxFields) return false;
      ++position;
      ranges[fieldCount].begin = position;
      while (isDigit(text[position]) || text[position] == u'+') ++position;
      ranges[fieldCount++].end = position;
    }
    if (row->network && !allowNetwork) return false;
    code = row->code;
    network = row->network;
  } else {
    const int body = position;
    while (isDigit(text[position]) || text[position] == u'+' || text[position] == u'*') ++position;
    if (position == body || text[position] != u'#' || !allowNetwork) return false;
    code = Services::cUssd;
    ranges[0] = {body, position};
    rowIndex = 0;
  }
  if (text[position] != u'#') return false;

  this->code = code;
  this->action = action;
  this->index = rowIndex;
  this->length = position + 1;
  this->fieldCount = fieldCount;
  for (int i = 0; i < kMaxFields; ++i) fields[i] = ranges[i];
  this->network = network;
  return true;
}
