#include "hdk/ProgramLibraries.h"

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "hdk/CePath.h"
#include "hdk/MountedVolume.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/modules.h"

namespace fs = std::filesystem;

namespace hdk {

namespace {

// What the loader needs of an ELF file: whether it is whole, and the names of
// the libraries it needs.
struct ElfImage {
  bool whole = false;
  std::vector<std::string> needed;
};

template <typename T>
bool readAt(std::ifstream& in, uint64_t offset, T& value) {
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(&value), sizeof value);
  return static_cast<size_t>(in.gcount()) == sizeof value;
}

ElfImage readElf(const fs::path& path) {
  ElfImage image;
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  if (ec) return image;
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!readAt(in, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
    return image;
  if (header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) > size) return image;
  if (header.e_shnum && header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize > size) return image;
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!readAt(in, header.e_phoff + i * sizeof(Elf64_Phdr), segments[i])) return image;
  }
  const Elf64_Phdr* dynamic = nullptr;
  for (const auto& segment : segments) {
    // A file cut short loses the end of a loaded segment.
    if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) && segment.p_offset + segment.p_filesz > size)
      return image;
    if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
  }
  image.whole = true;
  if (!dynamic) return image;
  auto fileOffset = [&](uint64_t address, uint64_t& offset) {
    for (const auto& segment : segments) {
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz) {
        offset = address - segment.p_vaddr + segment.p_offset;
        return true;
      }
    }
    return false;
  };
  std::vector<uint64_t> neededAt;
  uint64_t strings = 0, stringsSize = 0;
  for (uint64_t at = dynamic->p_offset; at + sizeof(Elf64_Dyn) <= dynamic->p_offset + dynamic->p_filesz;
       at += sizeof(Elf64_Dyn)) {
    Elf64_Dyn entry{};
    if (!readAt(in, at, entry) || entry.d_tag == DT_NULL) break;
    if (entry.d_tag == DT_NEEDED) neededAt.push_back(entry.d_un.d_val);
    if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
    if (entry.d_tag == DT_STRSZ) stringsSize = entry.d_un.d_val;
  }
  uint64_t stringsOffset = 0;
  if (neededAt.empty()) return image;
  if (!fileOffset(strings, stringsOffset) || stringsOffset + stringsSize > size) {
    image.whole = false;
    return image;
  }
  std::string table(stringsSize, '\0');
  in.seekg(static_cast<std::streamoff>(stringsOffset));
  in.read(table.data(), static_cast<std::streamsize>(stringsSize));
  for (uint64_t at : neededAt) {
    if (at >= table.size()) {
      image.whole = false;
      return image;
    }
    image.needed.emplace_back(table.c_str() + at);
  }
  return image;
}

// The host's own libraries ("libc.so.6", the platform's "libhdkplatform.so")
// come from the ROM and the host; every other name is one of the handheld's.
bool isHandheldLibrary(const std::string& name) {
  return !(name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos) && name.rfind("ld-linux", 0) != 0;
}

}  // namespace

fs::path romFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&romFolder), &info) || !info.dli_fname) return {};
  std::error_code ec;
  return fs::canonical(info.dli_fname, ec).parent_path();
}

std::vector<fs::path> librarySearchFolders(std::u16string_view programCePath) {
  std::vector<fs::path> folders;
  auto add = [&](const fs::path& folder) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  };
  auto addCeFolder = [&](std::u16string_view folder) {
    // A folder on a volume (a program on the jacket's disk) is searched in
    // the copies of its files: the program runs from its own copy there, and
    // its libraries are copied beside it as they are needed.
    if (fs::path copies = files::hostCopyFolderOf(folder); !copies.empty()) return add(copies);
    ResolvedPath resolved;
    if (resolveCePath(folder, resolved) == ERROR_SUCCESS && resolved.exists && resolved.isDirectory) add(resolved.host);
  };
  size_t slash = programCePath.rfind(u'\\');
  if (slash != std::u16string_view::npos) addCeFolder(programCePath.substr(0, slash == 0 ? 1 : slash));
  addCeFolder(u"\\Windows");
  add(romFolder());
  return folders;
}

DWORD checkNeededLibraries(const fs::path& image, const std::vector<fs::path>& folders, std::u16string& reason) {
  auto nameOf = [](const fs::path& file) {
    std::u16string cePath;
    return toCePath(file, cePath) ? cePath : fromUtf8(file.filename().string());
  };
  // A program that is no ELF file (a script the host runs) is the host's to
  // start or refuse; it names no libraries.
  {
    std::ifstream in(image, std::ios::binary);
    char magic[SELFMAG] = {};
    in.read(magic, SELFMAG);
    if (in.gcount() != SELFMAG || std::memcmp(magic, ELFMAG, SELFMAG) != 0) return ERROR_SUCCESS;
  }
  std::set<std::string> seen;
  std::vector<fs::path> pending{image};
  while (!pending.empty()) {
    fs::path file = pending.back();
    pending.pop_back();
    ElfImage elf = readElf(file);
    if (!elf.whole) {
      reason = nameOf(file) + u" is damaged";
      return ERROR_BAD_EXE_FORMAT;
    }
    for (const std::string& name : elf.needed) {
      if (!isHandheldLibrary(name) || !seen.insert(name).second) continue;
      fs::path found;
      std::error_code ec;
      for (const fs::path& folder : folders) {
        if (std::u16string onVolume; files::cePathOfHostCopy((folder / name).string(), onVolume)) {
          // The volume's file, copied afresh: a copy left from before may
          // be of a file since replaced or removed.
          if (files::hostCopyOf(onVolume).empty()) {
            fs::remove(folder / name, ec);
            continue;
          }
          found = folder / name;
          break;
        }
        if (fs::is_regular_file(folder / name, ec)) {
          found = folder / name;
          break;
        }
      }
      if (found.empty()) {
        reason = fromUtf8(name) + u" is missing";
        return ERROR_MOD_NOT_FOUND;
      }
      pending.push_back(found);
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace hdk
