// Reads one named section of an ELF file without loading it: how a module's
// embedded resource bundle is found, also for a library opened as data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hdk::resources {

struct ElfSectionResult {
  enum Status { Found, Absent, Malformed } status = Absent;
  std::vector<uint8_t> bytes;
};

ElfSectionResult readElfSection(const std::filesystem::path& file, std::string_view sectionName);

}  // namespace hdk::resources
