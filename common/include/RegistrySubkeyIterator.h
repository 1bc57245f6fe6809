// Steps through the subkeys of an open parent key, holding one of them open
// at a time in the base: call next() until it answers false and read each
// subkey through the base's operations in between.
#pragma once

#include "RegistryKey.h"

class RegistrySubkeyIterator : public RegistryKey {
 public:
  explicit RegistrySubkeyIterator(const RegistryKey& parent) : parent_(parent) {}

  // Closes the current subkey and opens the next one; false after the last
  // (or when the next one cannot be opened).
  bool next();

 private:
  static constexpr DWORD kMaxNameChars = 200;

  const RegistryKey& parent_;
  DWORD index_ = 0;
};
