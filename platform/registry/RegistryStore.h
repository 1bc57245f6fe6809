// The registry of one handheld in its SQLite database: a tree of keys with
// typed values. Each call is one transaction, so every process sees a change
// once it returns, writers from several processes queue on the database's
// write lock, and a crash leaves the state before or after a change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sqlite.h"
#include "win32/types.h"

namespace hdk::registry {

using KeyId = int64_t;

// The fixed ids of the predefined roots.
inline constexpr KeyId kClassesRoot = 1;
inline constexpr KeyId kCurrentUser = 2;
inline constexpr KeyId kLocalMachine = 3;

struct KeyInfo {
  DWORD subKeys = 0;
  DWORD maxSubKeyChars = 0;
  DWORD values = 0;
  DWORD maxValueNameChars = 0;
  DWORD maxValueBytes = 0;
};

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

class RegistryStore {
 public:
  // Opens the handheld's database, creating it when there is none. A file that
  // is not a sound registry database is refused (SqlError) and left untouched.
  static std::unique_ptr<RegistryStore> open(const std::filesystem::path& file);

  // Each returns a system error code (ERROR_SUCCESS when it worked).
  LONG findKey(KeyId from, const std::vector<std::u16string>& path, KeyId& found);
  LONG createKey(KeyId from, const std::vector<std::u16string>& path, KeyId& found, bool& created);
  LONG deleteKey(KeyId from, const std::vector<std::u16string>& path);
  LONG queryValue(KeyId key, const std::u16string& name, Value& value);
  LONG setValue(KeyId key, const std::u16string& name, DWORD type, const BYTE* data, DWORD size);
  LONG deleteValue(KeyId key, const std::u16string& name);
  LONG enumKey(KeyId key, DWORD index, std::u16string& name);
  LONG enumValue(KeyId key, DWORD index, Value& value);
  LONG queryInfo(KeyId key, KeyInfo& info);

 private:
  explicit RegistryStore(Connection db) : db_(std::move(db)) {}

  template <typename Body>
  LONG transaction(bool write, Body body);
  bool keyExists(KeyId key);
  std::optional<KeyId> child(KeyId parent, const std::u16string& name);

  Connection db_;
};

}  // namespace hdk::registry
