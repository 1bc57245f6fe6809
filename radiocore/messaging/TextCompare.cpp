/*
 * Both functions walk zero-terminated texts and take a null pointer as a missing text.
 */
#include "TextCompare.h"

int compareTexts(const WCHAR* first, const WCHAR* second) {
  if (first == nullptr || second == nullptr) {
    return (first != nullptr) - (second != nullptr);
  }
  while (*first != 0 && *first == *second) {
    ++first;
    ++second;
  }
  // A prefix orders first, since its terminator is the lowest unit: "ab" comes before "abc".
  return (*first > *second) - (*first < *second);
}

int textLength(const WCHAR* text) {
  int n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  return n;
}
