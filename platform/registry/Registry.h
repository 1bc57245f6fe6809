// This process's way into the handheld's registry: the open database and the
// table of open key handles. Both follow the handheld the process is bound to.
#pragma once

#include <mutex>
#include <unordered_map>

#include "RegistryStore.h"
#include "win32/registry.h"

namespace hdk::registry {

class Registry {
 public:
  static Registry& instance();

  // Runs body(store) under the process's registry lock, opening the database
  // first when needed; ERROR_BADDB when the database was refused.
  template <typename Body>
  LONG with(Body body) {
    std::lock_guard lock(mutex_);
    if (LONG rc = ensureOpen(); rc != ERROR_SUCCESS) return rc;
    return body(*store_);
  }

  // Key handles. resolve() gives false for a handle this process does not hold.
  // Callers hold the lock through with().
  bool resolve(HKEY key, KeyId& id) const;
  HKEY add(KeyId id);
  bool remove(HKEY key);

  std::string openError();
  void close();

 private:
  LONG ensureOpen();

  mutable std::mutex mutex_;
  std::filesystem::path openedFor_;
  std::unique_ptr<RegistryStore> store_;
  std::string error_;
  std::unordered_map<uintptr_t, KeyId> handles_;
  uintptr_t nextHandle_ = 0x1000;
};

}  // namespace hdk::registry
