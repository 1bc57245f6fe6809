/*
 * Writes, reads and copies registry values, opening and closing a key around each operation. The
 * setters and DeleteRegistryValue run through withKey and return the registry's own error code,
 * while the bool copy functions put that code in the last error. CopyRegistryKey and copyTree call
 * each other to walk down a tree, one level per pair of calls. ResultCollector keeps the first
 * failure from a series of steps, whichever way each step reports it.
 */
#include "SetupRegistry.h"

#include <vector>

#include "win32/errors.h"
#include "win32/strings.h"

namespace {

// Creates or opens the key with full access, runs `action` on it, closes it.
template <typename Action>
LONG withKey(HKEY root, LPCWSTR path, Action action) {
  HKEY key = nullptr;
  // Creating also opens an existing key, so callers can write without first checking that the path
  // is there.
  LONG result = RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = action(key);
  RegCloseKey(key);
  return result;
}

LONG setValue(HKEY root, LPCWSTR path, LPCWSTR name, DWORD type, const BYTE* data, DWORD size) {
  return withKey(root, path, [&](HKEY key) { return RegSetValueExW(key, name, 0, type, data, size); });
}

// Counts the terminating null and converts to bytes: "COM5" is (4 + 1) * 2 = 10.
DWORD textBytes(LPCWSTR text) { return static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR)); }

// Registry names are at most 255 characters; values of the copied trees are small.
constexpr DWORD kNameChars = 256;

// Copies the values of this level first, then descends into each subkey. Both handles stay the
// caller's to close.
bool copyTree(HKEY source, HKEY destination) {
  DWORD values = 0, maxValueBytes = 0;
  LONG result = RegQueryInfoKeyW(source, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                 &maxValueBytes, nullptr, nullptr);
  if (result != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(result));
    return false;
  }
  // Sized for the largest value in the source, so one buffer serves the whole loop; the extra 2
  // bytes keep it from being empty when the key has no values.
  std::vector<BYTE> data(maxValueBytes + 2);
  for (DWORD i = 0;; ++i) {
    WCHAR name[kNameChars];
    // Both sizes must be reset on each pass, because RegEnumValueW overwrites them with the
    // lengths it returned. Left alone, a short name would make the next longer one fail.
    DWORD nameChars = kNameChars, type = 0, size = static_cast<DWORD>(data.size());
    result = RegEnumValueW(source, i, name, &nameChars, nullptr, &type, data.data(), &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result == ERROR_SUCCESS) result = RegSetValueExW(destination, name, 0, type, data.data(), size);
    if (result != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(result));
      return false;
    }
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[kNameChars];
    DWORD nameChars = kNameChars;
    result = RegEnumKeyExW(source, i, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(result));
      return false;
    }
    // The child opens its own pair of keys and has already set the last error if it fails, so the
    // error passes up unchanged.
    if (!CopyRegistryKey(source, name, destination, name)) return false;
  }
  return true;
}

}  // namespace

LONG SetRegistryString(HKEY root, LPCWSTR path, LPCWSTR text, LPCWSTR valueName) {
  return setValue(root, path, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text), textBytes(text));
}

LONG SetRegistryDword(HKEY root, LPCWSTR path, DWORD value, LPCWSTR valueName) {
  return setValue(root, path, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG SetRegistryBinary(HKEY root, LPCWSTR path, const BYTE* bytes, DWORD size, LPCWSTR valueName) {
  return setValue(root, path, valueName, REG_BINARY, bytes, size);
}

// Stops at the first failure; values written before it stay in the registry.
LONG SetRegistryStrings(HKEY root, LPCWSTR path, std::initializer_list<RegistryText> values) {
  for (const auto& [text, name] : values) {
    if (LONG result = SetRegistryString(root, path, text, name); result != ERROR_SUCCESS) return result;
  }
  return ERROR_SUCCESS;
}

LONG SetRegistryDwords(HKEY root, LPCWSTR path, std::initializer_list<RegistryDword> values) {
  for (const auto& [value, name] : values) {
    if (LONG result = SetRegistryDword(root, path, value, name); result != ERROR_SUCCESS) return result;
  }
  return ERROR_SUCCESS;
}

LONG DeleteRegistryValue(HKEY root, LPCWSTR path, LPCWSTR name) {
  return withKey(root, path, [&](HKEY key) { return RegDeleteValueW(key, name); });
}

// `key` must be null or an open key. It is closed and replaced only once the new key is open, so a
// failure leaves the caller's key usable, and `root` may even be `key` itself.
LONG OpenRegistryKey(HKEY& key, HKEY root, LPCWSTR path, REGSAM access) {
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExW(root, path, 0, access, &opened);
  if (result != ERROR_SUCCESS) return result;
  if (key) RegCloseKey(key);
  key = opened;
  return ERROR_SUCCESS;
}

bool CopyRegistryKey(HKEY sourceRoot, LPCWSTR sourcePath, HKEY destinationRoot, LPCWSTR destinationPath) {
  HKEY source = nullptr;
  LONG result = RegOpenKeyExW(sourceRoot, sourcePath, 0, KEY_READ, &source);
  if (result != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(result));
    return false;
  }
  HKEY destination = nullptr;
  result = RegCreateKeyExW(destinationRoot, destinationPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &destination,
                           nullptr);
  if (result != ERROR_SUCCESS) {
    RegCloseKey(source);
    SetLastError(static_cast<DWORD>(result));
    return false;
  }
  // Every value and subkey must arrive: a copy that stopped half-way is a
  // failure, never a smaller success.
  bool ok = copyTree(source, destination);
  // The error is saved before the keys are closed, as closing them could change it.
  DWORD error = GetLastError();
  RegCloseKey(destination);
  RegCloseKey(source);
  SetLastError(error);
  return ok;
}

bool RegistryKeyExists(HKEY root, LPCWSTR path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool ReadRegistryString(HKEY root, LPCWSTR path, LPCWSTR name, LPWSTR buffer, DWORD chars) {
  HKEY key = nullptr;
  if (!buffer || chars == 0 || RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = chars * sizeof(WCHAR);
  LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  // Only plain REG_SZ is accepted; an expandable string or a number fails, though the buffer may
  // already have been written.
  if (result != ERROR_SUCCESS || type != REG_SZ) return false;
  DWORD count = size / sizeof(WCHAR);
  if (count == 0) {
    buffer[0] = 0;
  } else if (buffer[count - 1] != 0) {
    // Stored text may lack its terminator, and one is added only if it fits. With a buffer of 8
    // characters, 7 unterminated ones get a null at index 7, while 8 fail.
    if (count >= chars) return false;
    buffer[count] = 0;
  }
  return true;
}

// For steps that report through the last error, so call it before anything else can change that.
void ResultCollector::fail() {
  if (!succeeded_) return;
  succeeded_ = false;
  error_ = GetLastError();
  if (error_ == 0) error_ = kSetupUnknownError;
}

// For calls that return their error code directly; the last error is not consulted, and a success
// never clears an earlier failure.
void ResultCollector::registry(LONG result) {
  if (result == ERROR_SUCCESS || !succeeded_) return;
  succeeded_ = false;
  error_ = static_cast<DWORD>(result);
}
