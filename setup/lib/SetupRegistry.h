// The registry helpers of the installer and uninstaller: one-value writes,
// lists of writes, key opening and whole-tree copies. Results are the
// registry functions' own codes (0 success).
#pragma once

#include <initializer_list>
#include <utility>

#include "win32/registry.h"

LONG SetRegistryString(HKEY root, LPCWSTR path, LPCWSTR text, LPCWSTR valueName);
LONG SetRegistryDword(HKEY root, LPCWSTR path, DWORD value, LPCWSTR valueName);
LONG SetRegistryBinary(HKEY root, LPCWSTR path, const BYTE* bytes, DWORD size, LPCWSTR valueName);

// Each (value, name) pair in turn; the first non-zero result.
using RegistryText = std::pair<LPCWSTR, LPCWSTR>;
using RegistryDword = std::pair<DWORD, LPCWSTR>;
LONG SetRegistryStrings(HKEY root, LPCWSTR path, std::initializer_list<RegistryText> values);
LONG SetRegistryDwords(HKEY root, LPCWSTR path, std::initializer_list<RegistryDword> values);

// Creates or opens the key, then deletes the value.
LONG DeleteRegistryValue(HKEY root, LPCWSTR path, LPCWSTR name);
// Opens `path` with `access`; on success the key `key` held before is closed
// and replaced.
LONG OpenRegistryKey(HKEY& key, HKEY root, LPCWSTR path, REGSAM access);

// Copies a key with all its values and subkeys under the destination path.
// False at the first value or key that cannot be read or written (the last
// error is then the registry's code).
bool CopyRegistryKey(HKEY sourceRoot, LPCWSTR sourcePath, HKEY destinationRoot, LPCWSTR destinationPath);

// True when the key exists.
bool RegistryKeyExists(HKEY root, LPCWSTR path);
// A text value into `buffer` of `chars` characters; false when it is missing,
// no text, or does not fit.
bool ReadRegistryString(HKEY root, LPCWSTR path, LPCWSTR name, LPWSTR buffer, DWORD chars);

// Collects the outcome of several steps: the first failing step clears the
// all-succeeded flag and records its error.
class ResultCollector {
 public:
  // A step that failed with the thread's last error (0xBEEF when it is 0).
  void fail();
  // A registry step: its result code, kept when it is the first failure.
  void registry(LONG result);
  bool succeeded() const { return succeeded_; }
  DWORD error() const { return error_; }

 private:
  DWORD error_ = 0;
  bool succeeded_ = true;
};

// The code of a failure that left no system error.
inline constexpr DWORD kSetupUnknownError = 0xBEEF;
