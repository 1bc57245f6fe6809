#include "TextCompare.h"

int compareTexts(const WCHAR* first, const WCHAR* second) {
  if (first == nullptr || second == nullptr) {
    return (first != nullptr) - (second != nullptr);
  }
  while (*first != 0 && *first == *second) {
    ++first;
    ++second;
  }
  return (*first > *second) - (*first < *second);
}
