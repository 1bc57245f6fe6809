// The export table of a loadable library: the names the system binds that an
// ELF symbol cannot carry (decorated module entries such as
// "?openPhone@@YAXXZ", stream-driver entries XXX_Init, CPlApplet, the remote
// functions). GetProcAddress looks here first, then among the library's own
// ELF symbols. One table per library:
//
//   HDK_EXPORT_TABLE(
//       HDK_EXPORT("?openPhone@@YAXXZ", openPhone),
//       HDK_EXPORT("XXX_Init", XXX_Init));
#pragma once

#include "win32/modules.h"

namespace hdk {

struct ExportEntry {
  const char* name;  // null ends the table
  FARPROC address;
};

inline constexpr const char* kExportTableSymbol = "hdk_export_table";

}  // namespace hdk

#define HDK_EXPORT(name, function) (::hdk::ExportEntry{name, reinterpret_cast<FARPROC>(&(function))})
#define HDK_EXPORT_TABLE(...)                                                     \
  extern "C" __attribute__((visibility("default"), used)) const ::hdk::ExportEntry \
      hdk_export_table[] = {__VA_ARGS__, ::hdk::ExportEntry{nullptr, nullptr}}
