#include "Registry.h"

#include <cstdio>

#include "hdk/Device.h"
#include "hdk/RegistryDatabase.h"

namespace hdk::registry {

std::filesystem::path databasePath() { return deviceDirectory() / "registry.db"; }

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

LONG Registry::ensureOpen() {
  auto path = databasePath();
  if (store_ && path == openedFor_) return ERROR_SUCCESS;
  // A different handheld (tests switch between temporary ones): nothing of the
  // previous one's open keys carries over.
  store_.reset();
  handles_.clear();
  try {
    store_ = RegistryStore::open(path);
    openedFor_ = path;
    error_.clear();
    return ERROR_SUCCESS;
  } catch (const SqlError& e) {
    if (error_ != e.what()) std::fprintf(stderr, "registry: %s\n", e.what());
    error_ = e.what();
    return ERROR_BADDB;
  }
}

bool Registry::resolve(HKEY key, KeyId& id) const {
  auto value = reinterpret_cast<uintptr_t>(key);
  if (key == HKEY_CLASSES_ROOT) {
    id = kClassesRoot;
  } else if (key == HKEY_CURRENT_USER) {
    id = kCurrentUser;
  } else if (key == HKEY_LOCAL_MACHINE) {
    id = kLocalMachine;
  } else {
    auto it = handles_.find(value);
    if (it == handles_.end()) return false;
    id = it->second;
  }
  return true;
}

HKEY Registry::add(KeyId id) {
  uintptr_t value = nextHandle_;
  nextHandle_ += 4;
  handles_[value] = id;
  return reinterpret_cast<HKEY>(value);
}

bool Registry::remove(HKEY key) { return handles_.erase(reinterpret_cast<uintptr_t>(key)) != 0; }

std::string Registry::openError() {
  std::lock_guard lock(mutex_);
  ensureOpen();
  return error_;
}

void Registry::close() {
  std::lock_guard lock(mutex_);
  store_.reset();
  handles_.clear();
  openedFor_.clear();
}

std::string openError() { return Registry::instance().openError(); }

void closeDatabase() { Registry::instance().close(); }

}  // namespace hdk::registry
