#include "ElfSection.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace hdk::resources {
namespace {

// Reads `size` bytes at `offset`; false when the file is shorter.
bool readAt(std::ifstream& in, uint64_t offset, void* into, uint64_t size) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
  return in.good() || (in.eof() && static_cast<uint64_t>(in.gcount()) == size);
}

}  // namespace

ElfSectionResult readElfSection(const std::filesystem::path& file, std::string_view sectionName) {
  ElfSectionResult result;
  auto malformed = [] { return ElfSectionResult{ElfSectionResult::Malformed, {}}; };
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  uint64_t fileSize = std::filesystem::file_size(file, ec);
  Elf64_Ehdr header{};
  if (!in || ec || !readAt(in, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shstrndx >= header.e_shnum) {
    return malformed();
  }
  uint64_t tableEnd = header.e_shoff + uint64_t{header.e_shnum} * sizeof(Elf64_Shdr);
  if (header.e_shoff > fileSize || tableEnd > fileSize) {
    return malformed();
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(in, header.e_shoff, sections.data(), tableEnd - header.e_shoff)) {
    return malformed();
  }
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_offset > fileSize || names.sh_size > fileSize - names.sh_offset) {
    return malformed();
  }
  std::string nameTable(names.sh_size, '\0');
  if (!readAt(in, names.sh_offset, nameTable.data(), names.sh_size)) {
    return malformed();
  }
  for (const auto& section : sections) {
    if (section.sh_name >= nameTable.size()) continue;
    std::string_view name(nameTable.c_str() + section.sh_name);
    if (name != sectionName || section.sh_type != SHT_PROGBITS) continue;
    if (section.sh_offset > fileSize || section.sh_size > fileSize - section.sh_offset) {
      return malformed();
    }
    result.bytes.resize(section.sh_size);
    if (!readAt(in, section.sh_offset, result.bytes.data(), section.sh_size)) {
      return malformed();
    }
    result.status = ElfSectionResult::Found;
    return result;
  }
  return result;
}

}  // namespace hdk::resources
