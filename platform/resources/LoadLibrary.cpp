// LoadLibraryW and its family over dlopen and the resource bundle reader.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "ModuleTable.h"
#include "hdk/Text.h"
#include "hdk/CePath.h"
#include "hdk/Modules.h"
#include "hdk/MountedVolume.h"
#include "win32/errors.h"

using hdk::resources::ModuleTable;

namespace {

enum class FileKind { Missing, Elf, Bundle, Unknown };

FileKind classify(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return FileKind::Missing;
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  if (in.gcount() >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return FileKind::Elf;
  if (in.gcount() == 8 && std::string_view(head, 8) == hdk::kBundleMagic) return FileKind::Bundle;
  return FileKind::Unknown;
}

// Where a CE path is on the host; empty when a folder on the way is missing.
std::filesystem::path hostPath(std::u16string_view cePath) {
  std::u16string rest;
  // A library on a volume loads from a host copy of its file.
  if (hdk::files::volumeFor(cePath, rest)) return hdk::files::hostCopyOf(cePath);
  hdk::ResolvedPath resolved;
  if (hdk::resolveCePath(cePath, resolved) != ERROR_SUCCESS) return {};
  return resolved.host;
}

// A program or library outside the object store (a build folder) is named as
// one of the handheld's built-in programs in \Windows.
std::u16string cePathOf(const std::filesystem::path& host) {
  std::u16string cePath;
  if (hdk::toCePath(host, cePath)) return cePath;
  if (hdk::files::cePathOfHostCopy(host.string(), cePath)) return cePath;
  return u"\\Windows\\" + hdk::fromUtf8(host.filename().string());
}

// A bare file name is looked for in the program's own folder, then in
// \Windows, then in the root, as the handheld's loader does for names
// without a folder.
std::filesystem::path locate(std::u16string_view name) {
  if (name.find(u'\\') != std::u16string_view::npos) return hostPath(name);
  std::u16string program = cePathOf(ModuleTable::instance().program()->hostPath);
  std::u16string programFolder = program.substr(0, program.rfind(u'\\') + 1);
  for (std::u16string_view folder : {std::u16string_view(programFolder), std::u16string_view(u"\\Windows\\"),
                                     std::u16string_view(u"\\")}) {
    auto candidate = hostPath(std::u16string(folder) + std::u16string(name));
    if (classify(candidate) != FileKind::Missing) return candidate;
  }
  return {};
}

HMODULE failLoad(DWORD error) {
  SetLastError(error);
  return nullptr;
}

std::unique_ptr<HINSTANCE__> readDataFile(const std::filesystem::path& path, FileKind kind) {
  auto module = std::make_unique<HINSTANCE__>();
  module->hostPath = path;
  if (kind == FileKind::Elf) {
    if (!hdk::resources::attachEmbeddedBundle(*module)) return nullptr;
    return module;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  module->bundle = hdk::ResourceBundle::parse(std::move(bytes));
  if (!module->bundle) return nullptr;
  return module;
}

HINSTANCE__* validModule(HMODULE module) {
  auto& table = ModuleTable::instance();
  if (!module) return table.program();
  if (!table.isLive(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return module;
}

FARPROC lookUp(HMODULE handle, const std::string& name) {
  HINSTANCE__* module = validModule(handle);
  if (!module) return nullptr;
  if (module->exports) {
    for (const auto* entry = module->exports; entry->name; ++entry) {
      if (name == entry->name) return entry->address;
    }
  }
  if (module->library && !name.empty()) {
    void* symbol = dlsym(module->library, name.c_str());
    // dlsym also searches the library's dependencies; an entry must be its own.
    if (symbol && (module->isProgram || hdk::resources::addressBelongsTo(symbol, module->library))) {
      return reinterpret_cast<FARPROC>(symbol);
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) {
  if (!fileName || !*fileName) return failLoad(ERROR_INVALID_PARAMETER);
  std::u16string_view name(fileName);
  const bool asData = (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;
  auto& table = ModuleTable::instance();
  std::lock_guard lock(table.mutex());
  if (name.find(u'\\') == std::u16string_view::npos) {
    // A module in memory answers for its file name; one loaded as data serves
    // only another load as data.
    HMODULE loaded = table.findByFileName(name);
    if (loaded && !loaded->isProgram && (asData || loaded->library)) {
      ++loaded->references;
      return loaded;
    }
  }
  std::filesystem::path path = locate(name);
  FileKind kind = classify(path);
  if (kind == FileKind::Missing) return failLoad(ERROR_MOD_NOT_FOUND);
  if (kind == FileKind::Unknown) return failLoad(ERROR_BAD_EXE_FORMAT);
  std::error_code ec;
  path = std::filesystem::canonical(path, ec);
  const bool dataModule = asData || kind == FileKind::Bundle;
  if (HMODULE loaded = table.findByHostPath(path, dataModule)) {
    ++loaded->references;
    return loaded;
  }
  if (dataModule) {
    auto module = readDataFile(path, kind);
    if (!module) return failLoad(ERROR_BAD_FORMAT);
    return table.add(std::move(module));
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return failLoad(ERROR_BAD_EXE_FORMAT);
  auto module = std::make_unique<HINSTANCE__>();
  module->hostPath = path;
  module->library = library;
  if (!hdk::resources::attachEmbeddedBundle(*module)) {
    dlclose(library);
    return failLoad(ERROR_BAD_FORMAT);
  }
  hdk::resources::attachExportTable(*module);
  return table.add(std::move(module));
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE LoadDriver(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE module) {
  if (!module || !ModuleTable::instance().release(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
  if (!procName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return lookUp(module, hdk::toUtf8(procName));
}

FARPROC GetProcAddressA(HMODULE module, LPCSTR procName) {
  if (!procName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return lookUp(module, procName);
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  auto& table = ModuleTable::instance();
  HMODULE program = table.program();
  if (!moduleName) return program;
  std::u16string_view name(moduleName);
  size_t slash = name.rfind(u'\\');
  if (slash != std::u16string_view::npos) {
    // A full path names one file; two copies of a library are two modules.
    std::error_code ec;
    auto path = std::filesystem::canonical(hostPath(name), ec);
    if (HMODULE loaded = table.findByHostPath(path, false)) return loaded;
    if (HMODULE loaded = table.findByHostPath(path, true)) return loaded;
    return failLoad(ERROR_MOD_NOT_FOUND);
  }
  std::u16string_view fileName = name;
  if (HMODULE loaded = table.findByFileName(fileName)) return loaded;
  // A library linked into the program at build time is in memory without a
  // LoadLibrary: find it among the process's loaded objects.
  struct Search {
    std::u16string_view fileName;
    std::filesystem::path found;
  } search{fileName, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* context) -> int {
        auto* state = static_cast<Search*>(context);
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        std::filesystem::path path(info->dlpi_name);
        if (!hdk::equalsNoCase(hdk::fromUtf8(path.filename().string()),
                                                state->fileName)) {
          return 0;
        }
        state->found = path;
        return 1;
      },
      &search);
  std::filesystem::path found = search.found;
  if (!found.empty()) {
    std::error_code ec;
    if (HMODULE adopted = table.adoptLoadedObject(std::filesystem::canonical(found, ec))) return adopted;
  }
  return failLoad(ERROR_MOD_NOT_FOUND);
}

DWORD GetModuleFileNameW(HMODULE handle, LPWSTR fileName, DWORD size) {
  HINSTANCE__* module = validModule(handle);
  if (!module) return 0;
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string path = cePathOf(module->hostPath);
  if (path.size() >= size) {
    std::copy_n(path.begin(), size - 1, fileName);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::copy(path.begin(), path.end(), fileName);
  fileName[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

namespace hdk {

HMODULE moduleFromAddress(const void* address) {
  Dl_info info{};
  link_map* owner = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner) return nullptr;
  auto& table = resources::ModuleTable::instance();
  if (!owner->l_name || !*owner->l_name) return table.program();
  // The library as this table loaded it, found by the linker's own entry:
  // the path that entry names can be gone (a library kept in memory after the
  // temporary handheld it came from was removed, then loaded again for the
  // next one), and a lookup by that path would find no module.
  if (HMODULE loaded = table.findByLinkMap(owner)) return loaded;
  std::error_code ec;
  return table.adoptLoadedObject(std::filesystem::canonical(owner->l_name, ec));
}

}  // namespace hdk
