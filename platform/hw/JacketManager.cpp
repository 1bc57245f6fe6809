#include "hdk/JacketManager.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "hdk/Device.h"
#include "hdk/JacketHardware.h"
#include "win32/errors.h"
#include "win32/registry.h"

namespace hdk::hw {
namespace {

constexpr char16_t kIdsValue[] = u"IDs";
constexpr char16_t kInstallingValue[] = u"Installing";
// The card's texts start at attribute address 16, one character at every
// even address, maker and product separated by a zero.
constexpr uint32_t kTextAddress = 16;
constexpr uint32_t kTextChars = 64;

std::vector<std::u16string> readIds() {
  std::vector<std::u16string> ids;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kJacketRecordKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return ids;
  std::vector<char16_t> data(2048);
  DWORD type = 0, size = static_cast<DWORD>(data.size() * sizeof(char16_t));
  if (RegQueryValueExW(key, kIdsValue, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) ==
          ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    std::u16string current;
    for (size_t i = 0; i < size / sizeof(char16_t); ++i) {
      if (data[i] != 0) {
        current += data[i];
      } else if (!current.empty()) {
        ids.push_back(current);
        current.clear();
      }
    }
  }
  RegCloseKey(key);
  return ids;
}

void writeIds(const std::vector<std::u16string>& ids) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kJacketRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  if (ids.empty()) {
    RegDeleteValueW(key, kIdsValue);
  } else {
    std::u16string list;
    for (const auto& id : ids) list += id + u'\0';
    list += u'\0';
    RegSetValueExW(key, kIdsValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                   static_cast<DWORD>(list.size() * sizeof(char16_t)));
  }
  RegCloseKey(key);
}

std::u16string readInstalling() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kJacketRecordKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char16_t text[256] = {};
  DWORD size = sizeof(text) - sizeof(char16_t);
  std::u16string result;
  if (RegQueryValueExW(key, kInstallingValue, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size) ==
      ERROR_SUCCESS)
    result = text;
  RegCloseKey(key);
  return result;
}

void writeInstalling(const std::u16string& identity) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kJacketRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  if (identity.empty()) {
    RegDeleteValueW(key, kInstallingValue);
  } else {
    RegSetValueExW(key, kInstallingValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(identity.c_str()),
                   static_cast<DWORD>((identity.size() + 1) * sizeof(char16_t)));
  }
  RegCloseKey(key);
}

}  // namespace

std::u16string insertedJacketIdentity() {
  uint8_t window[2 * kTextChars] = {};
  if (!readJacketAttributes(kTextAddress, window, sizeof window)) return {};
  std::u16string identity;
  for (uint32_t i = 0; i < kTextChars; ++i) {
    char16_t c = window[2 * i];
    if (c == 0xFF) break;
    identity += c == 0 ? u' ' : c;
  }
  while (!identity.empty() && identity.back() == u' ') identity.pop_back();
  // A card whose attribute memory is unreadable still answers: its identity
  // is then the slot's, so that it is installed at most once.
  return identity.empty() ? std::u16string(u"card") : identity;
}

bool jacketNeedsInstall(const std::u16string& identity) {
  if (readInstalling() == identity) return true;
  for (const auto& id : readIds())
    if (id == identity) return false;
  return true;
}

void jacketInstallStarted(const std::u16string& identity) {
  auto ids = readIds();
  bool listed = false;
  for (const auto& id : ids) listed = listed || id == identity;
  if (!listed) ids.push_back(identity);
  writeIds(ids);
  writeInstalling(identity);
}

void jacketInstallCompleted(DWORD code) {
  std::u16string identity = readInstalling();
  writeInstalling({});
  if (code == 0 || identity.empty()) return;
  auto ids = readIds();
  std::erase(ids, identity);
  writeIds(ids);
}

std::string supervisorPidFile() { return (hdk::deviceDirectory() / "run" / "handheld.pid").string(); }

bool requestRestart() {
  std::ifstream in(supervisorPidFile());
  long pid = 0;
  if (!(in >> pid) || pid <= 1) return false;
  // A file left by a supervisor that died may name a process that reused
  // its number: only the supervisor itself is signalled.
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error || program.filename() != "hdk-handheld") return false;
  return kill(static_cast<pid_t>(pid), SIGHUP) == 0;
}

}  // namespace hdk::hw
