// Starting programs of the handheld as real host processes. CreateProcessW
// (platform/files) resolves the handheld path and calls spawnProcess.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace hdk {

// Starts `hostPath` with `args` (argv[1..]) in this process's environment, so
// the child belongs to the same handheld. Returns a process handle (waitable,
// signalled when the process ends; GetExitCodeProcess gives STILL_ACTIVE (259)
// until then, else its exit code) and the process id, or NULL with the last
// error set (2 when the program does not exist). A non-empty `libraryPath`
// is the child's dynamic-loader search path, in place of this process's.
HANDLE spawnProcess(const std::string& hostPath, const std::vector<std::string>& args, DWORD* processId,
                    const std::string& libraryPath = {});

}  // namespace hdk
