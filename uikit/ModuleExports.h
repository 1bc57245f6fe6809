// The export table of a plug-in module: the entries every module has
// (initModule, exitModule) under the decorated names the GSM library looks
// up, then the module's own entries, written as HDK_EXPORT.
//
//   HDK_MODULE_EXPORTS(initModule, exitModule, HDK_EXPORT("?openPhone@@YAXXZ", openPhone));
#pragma once

#include "hdk/ModuleExports.h"

#define HDK_MODULE_EXPORTS(initModule, exitModule, ...)                                                  \
  HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule), \
                   __VA_ARGS__)
