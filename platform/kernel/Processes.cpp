#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "KernelObject.h"
#include "hdk/Process.h"
#include "win32/kernel.h"

extern char** environ;

using namespace hdk::kernel;

namespace {

// Waits for the child and records how it ended in its process object.
void reap(ObjectTable& table, ObjectRef ref, pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ObjectTable::Lock lock(table);
  Slot* slot = table.get(ref);
  if (!slot) return;
  if (slot->terminateRequested) {
    slot->exitCode = slot->terminateCode;
  } else if (WIFEXITED(status)) {
    // A Linux exit status carries 8 bits: its upper half stands for the
    // negative codes (-1, -2) that the handheld's programs end with.
    slot->exitCode = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(WEXITSTATUS(status))));
  } else {
    // Killed by a signal: no exit code of its own; report it like a crash.
    slot->exitCode = 0xC0000000u | static_cast<uint32_t>(WTERMSIG(status));
  }
  slot->signalled = 1;
  table.changed(*slot);
  table.dropHolder(ref.index);  // the reaper's hold
}

}  // namespace

namespace hdk {

HANDLE spawnProcess(const std::string& hostPath, const std::vector<std::string>& args, DWORD* processId,
                    const std::string& libraryPath) {
  std::vector<std::string> strings;
  strings.push_back(hostPath);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::vector<std::string> variables;
  std::vector<char*> environment;
  char** childEnvironment = environ;
  if (!libraryPath.empty()) {
    constexpr std::string_view kName = "LD_LIBRARY_PATH=";
    for (char** entry = environ; *entry; ++entry) {
      if (std::string_view(*entry).rfind(kName, 0) != 0) variables.emplace_back(*entry);
    }
    variables.push_back(std::string(kName) + libraryPath);
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    childEnvironment = environment.data();
  }

  pid_t pid = 0;
  int result = posix_spawn(&pid, hostPath.c_str(), nullptr, nullptr, argv.data(), childEnvironment);
  if (result != 0) {
    SetLastError(result == ENOENT ? ERROR_FILE_NOT_FOUND : result == EACCES ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE);
    return nullptr;
  }
  ObjectTable& table = ObjectTable::current();
  ObjectRef ref;
  {
    ObjectTable::Lock lock(table);
    int32_t index = table.allocate(Kind::Process, u"");
    if (index < 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    Slot& slot = table.at(static_cast<uint32_t>(index));
    slot.processId = static_cast<int32_t>(pid);
    ref = ObjectRef{static_cast<uint32_t>(index), slot.generation};
    table.addHolder(ref.index);  // one for the handle, one for the reaper
  }
  std::thread(reap, std::ref(table), ref, pid).detach();
  if (processId) *processId = static_cast<DWORD>(pid);
  SetLastError(ERROR_SUCCESS);
  return handleFor(table, ref, Kind::Process);
}

}  // namespace hdk

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = findKernelObject(process, Kind::Process);
  if (!object) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ObjectTable::Lock lock(object->table());
  Slot* slot = object->table().get(object->ref());
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = slot->signalled ? slot->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  if (process == GetCurrentProcess()) ExitProcess(exitCode);
  auto object = findKernelObject(process, Kind::Process);
  if (!object) return FALSE;
  ObjectTable::Lock lock(object->table());
  Slot* slot = object->table().get(object->ref());
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (slot->signalled) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  slot->terminateRequested = 1;
  slot->terminateCode = exitCode;
  kill(static_cast<pid_t>(slot->processId), SIGKILL);
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  ObjectTable& table = ObjectTable::current();
  ObjectRef ref;
  {
    ObjectTable::Lock lock(table);
    int32_t found = -1;
    for (uint32_t i = 0; i < kSlotCount && found < 0; ++i) {
      Slot& slot = table.at(i);
      if (slot.kind == Kind::Process && static_cast<DWORD>(slot.processId) == processId) found = static_cast<int32_t>(i);
    }
    if (found < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    table.addHolder(static_cast<uint32_t>(found));
    ref = ObjectRef{static_cast<uint32_t>(found), table.at(static_cast<uint32_t>(found)).generation};
  }
  return handleFor(table, ref, Kind::Process);
}
