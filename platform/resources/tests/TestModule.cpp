// A plug-in module for the loader's tests: decorated entries reach it only
// through its export table.
#include "hdk/ModuleExports.h"
#include "hdk/Modules.h"

namespace {
int openCount = 0;

void openPhone() { ++openCount; }
int openCountEntry() { return openCount; }
HMODULE ownInstance() { return hdk::thisModule(); }
}  // namespace

extern "C" __attribute__((visibility("default"))) int TestModulePlainEntry() { return 42; }

HDK_EXPORT_TABLE(HDK_EXPORT("?openPhone@@YAXXZ", openPhone),
                 HDK_EXPORT("?openCount@@YAHXZ", openCountEntry),
                 HDK_EXPORT("?ownInstance@@YAPAUHINSTANCE__@@XZ", ownInstance));
