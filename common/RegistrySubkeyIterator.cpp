#include "RegistrySubkeyIterator.h"

bool RegistrySubkeyIterator::next() {
  close();
  if (!parent_.isOpen()) return false;
  WCHAR name[kMaxNameChars + 1] = {};
  DWORD chars = kMaxNameChars + 1;
  if (RegEnumKeyExW(parent_.handle(), index_, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  ++index_;
  if (RegOpenKeyExW(parent_.handle(), name, 0, KEY_ALL_ACCESS, &key_) != ERROR_SUCCESS) {
    key_ = nullptr;
    return false;
  }
  return true;
}
