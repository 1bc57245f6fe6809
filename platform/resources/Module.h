// The record behind an HMODULE: one per loaded program, library or data file.
#pragma once

#include <filesystem>
#include <optional>

#include "hdk/ModuleExports.h"
#include "hdk/ResourceBundle.h"
#include "win32/modules.h"

struct HINSTANCE__ {
  std::filesystem::path hostPath;
  void* library = nullptr;  // the dlopen handle; null for a data file
  bool isProgram = false;
  int references = 1;
  std::optional<hdk::ResourceBundle> bundle;
  const hdk::ExportEntry* exports = nullptr;
};
