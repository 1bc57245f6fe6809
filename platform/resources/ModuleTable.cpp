#include "ModuleTable.h"

#include <dlfcn.h>
#include <link.h>

#include "ElfSection.h"
#include "hdk/Text.h"

namespace hdk::resources {

// Made on first use and never destroyed: statics of libraries and programs
// that are destroyed at exit (an event receiver's window, a loaded module
// freed by its owner) still find it, whatever the order of their teardown.
ModuleTable& ModuleTable::instance() {
  static ModuleTable& table = *new ModuleTable;
  return table;
}

HMODULE ModuleTable::program() {
  std::lock_guard lock(mutex_);
  if (!program_) {
    auto module = std::make_unique<HINSTANCE__>();
    std::error_code ec;
    module->hostPath = std::filesystem::read_symlink("/proc/self/exe", ec);
    module->library = dlopen(nullptr, RTLD_NOW);
    module->isProgram = true;
    // A program whose bundle is damaged still runs; it simply has no resources.
    if (!attachEmbeddedBundle(*module)) module->bundle.reset();
    program_ = module.get();
    modules_.push_back(std::move(module));
  }
  return program_;
}

bool ModuleTable::isLive(HMODULE module) {
  std::lock_guard lock(mutex_);
  for (const auto& m : modules_) {
    if (m.get() == module) return true;
  }
  return false;
}

HMODULE ModuleTable::findByHostPath(const std::filesystem::path& path, bool dataFile) {
  std::lock_guard lock(mutex_);
  for (const auto& m : modules_) {
    if (m->hostPath == path && (m->library == nullptr) == dataFile) return m.get();
  }
  return nullptr;
}

HMODULE ModuleTable::findByLinkMap(const void* linkMap) {
  std::lock_guard lock(mutex_);
  // Newest first: a library opened again from another path (a later
  // handheld's copy) shares the linker entry of the first opening, whose file
  // may be gone by then.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
    const auto& m = *it;
    link_map* map = nullptr;
    if (m->library && !m->isProgram && dlinfo(m->library, RTLD_DI_LINKMAP, &map) == 0 && map == linkMap)
      return m.get();
  }
  return nullptr;
}

HMODULE ModuleTable::findByFileName(std::u16string_view fileName) {
  std::lock_guard lock(mutex_);
  for (const auto& m : modules_) {
    if (hdk::equalsNoCase(hdk::fromUtf8(m->hostPath.filename().string()), fileName)) return m.get();
  }
  return nullptr;
}

HMODULE ModuleTable::adoptLoadedObject(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  if (HMODULE known = findByHostPath(path, false)) return known;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!library) return nullptr;
  auto module = std::make_unique<HINSTANCE__>();
  module->hostPath = path;
  module->library = library;
  if (!attachEmbeddedBundle(*module)) module->bundle.reset();
  attachExportTable(*module);
  return add(std::move(module));
}

HMODULE ModuleTable::add(std::unique_ptr<HINSTANCE__> module) {
  std::lock_guard lock(mutex_);
  modules_.push_back(std::move(module));
  return modules_.back().get();
}

bool ModuleTable::release(HMODULE module) {
  std::lock_guard lock(mutex_);
  for (auto it = modules_.begin(); it != modules_.end(); ++it) {
    if (it->get() != module) continue;
    if (module->isProgram) return true;  // the program outlives every FreeLibrary
    if (--module->references > 0) return true;
    void* library = module->library;
    modules_.erase(it);
    if (library) dlclose(library);
    return true;
  }
  return false;
}

bool attachEmbeddedBundle(HINSTANCE__& module) {
  auto section = readElfSection(module.hostPath, kBundleSection);
  if (section.status == ElfSectionResult::Absent) return true;
  if (section.status == ElfSectionResult::Malformed) return false;
  module.bundle = ResourceBundle::parse(std::move(section.bytes));
  return module.bundle.has_value();
}

bool addressBelongsTo(const void* address, void* library) {
  Dl_info info{};
  link_map* owner = nullptr;
  link_map* expected = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner) return false;
  if (dlinfo(library, RTLD_DI_LINKMAP, &expected) != 0) return false;
  return owner == expected;
}

void attachExportTable(HINSTANCE__& module) {
  void* table = dlsym(module.library, kExportTableSymbol);
  if (table && addressBelongsTo(table, module.library)) module.exports = static_cast<const ExportEntry*>(table);
}

}  // namespace hdk::resources
