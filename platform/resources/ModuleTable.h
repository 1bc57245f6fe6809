// The process's loaded modules. Handles are checked against this table, so a
// freed or made-up HMODULE gives ERROR_INVALID_HANDLE rather than a crash.
#pragma once

#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>

#include "Module.h"

namespace hdk::resources {

class ModuleTable {
 public:
  static ModuleTable& instance();

  // The program's own module, made on first use.
  HMODULE program();
  bool isLive(HMODULE module);
  HMODULE findByHostPath(const std::filesystem::path& path, bool dataFile);
  HMODULE findByFileName(std::u16string_view fileName);
  // The newest module of a dlopen handle: a library opened again from another
  // path (a later handheld's copy) shares the handle of the first opening,
  // whose file may be gone by then.
  HMODULE findByLibrary(void* library);
  // A module the process has in memory without a LoadLibrary of ours (linked at
  // build time, or loaded through another copy of this table), given its path.
  HMODULE adoptLoadedObject(const std::filesystem::path& path);
  HMODULE add(std::unique_ptr<HINSTANCE__> module);
  // Drops one reference; the last one unloads the module.
  bool release(HMODULE module);

  std::recursive_mutex& mutex() { return mutex_; }

 private:
  std::recursive_mutex mutex_;
  std::list<std::unique_ptr<HINSTANCE__>> modules_;
  HINSTANCE__* program_ = nullptr;
};

// Reads the resource bundle a library or program carries in its ELF file.
// False when the bundle is present but corrupt.
bool attachEmbeddedBundle(HINSTANCE__& module);
// Finds the export table the library itself defines (not one of its
// dependencies').
void attachExportTable(HINSTANCE__& module);
// True when `address` lies in the object of the given dlopen handle.
bool addressBelongsTo(const void* address, void* library);

}  // namespace hdk::resources
