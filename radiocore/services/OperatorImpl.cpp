#include "OperatorImpl.h"

namespace {

int lengthOf(const WCHAR* text) {
  int length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  return length;
}

}  // namespace

OperatorImpl::OperatorImpl(int status, const WCHAR* name, const WCHAR* shortName, const WCHAR* numeric)
    : name_(name),
      shortName_(shortName),
      code_(codeOf(numeric)),
      digits_(code_ != 0 ? lengthOf(numeric) : 0),
      status_(static_cast<Status>(status)) {}

int32_t OperatorImpl::codeOf(const WCHAR* numeric) {
  if (numeric == nullptr || *numeric == 0) return 0;
  int64_t value = 0;
  for (const WCHAR* c = numeric; *c != 0; ++c) {
    if (*c < u'0' || *c > u'9') return 0;
    value = value * 10 + (*c - u'0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(value);
}
