// A second process of the handheld for the cross-process kernel tests. It runs
// one command from its arguments, reports progress on stdout line by line and
// ends with an exit code the test checks.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "hdk/Text.h"
#include "win32/kernel.h"

namespace {

constexpr int kMappingSize = 2064;

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

int exitCodeFor(DWORD result) {
  if (result == WAIT_OBJECT_0) return 0;
  if (result == WAIT_TIMEOUT) return 2;
  if (result == WAIT_ABANDONED) return 4;
  return 3;
}

DWORD idleThread(LPVOID) {
  for (;;) pause();
}

// Blocks until the test closes our stdin (or kills us).
void waitForTest() {
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  std::string command = argv[1];
  std::u16string name = hdk::fromUtf8(argv[2]);

  if (command == "set-event") {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    if (!event || !SetEvent(event)) return 1;
    CloseHandle(event);
    return 0;
  }
  if (command == "wait-event" || command == "timed-wait") {
    DWORD timeout = argc > 3 ? static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)) : INFINITE;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    if (!event) return 1;
    DWORD ticks = GetTickCount();
    auto start = std::chrono::steady_clock::now();
    say("waiting");
    DWORD result = WaitForSingleObject(event, timeout);
    auto realMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("ticks %u real %lld\n", static_cast<unsigned>(GetTickCount() - ticks), static_cast<long long>(realMs));
    std::fflush(stdout);
    return exitCodeFor(result);
  }
  if (command == "hold-mutex") {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    if (!mutex || GetLastError() != 0) return 1;
    say("owned");
    waitForTest();
    return 0;
  }
  if (command == "write-mapping") {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, name.c_str());
    if (!mapping || GetLastError() != 0) return 1;
    auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    if (!bytes) return 1;
    for (int i = 0; i < kMappingSize; ++i) bytes[i] = static_cast<unsigned char>(i * 7 % 251);
    say("written");
    waitForTest();
    UnmapViewOfFile(bytes);
    CloseHandle(mapping);
    return 0;
  }
  if (command == "hold-all") {
    // One object of every kind, named and unnamed, then wait to be killed.
    std::u16string prefix = name;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, (prefix + u" event").c_str());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, (prefix + u" mutex").c_str());
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 5, (prefix + u" semaphore").c_str());
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize,
                                        (prefix + u" mapping").c_str());
    HANDLE unnamedEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE unnamedMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
    void* unnamedView = unnamedMapping ? MapViewOfFile(unnamedMapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
    HANDLE thread = CreateThread(nullptr, 0, idleThread, nullptr, 0, nullptr);
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    if (!event || !mutex || !semaphore || !mapping || !unnamedEvent || !unnamedMapping || !view || !unnamedView ||
        !thread)
      return 1;
    say("holding");
    waitForTest();
    return 0;
  }
  return 100;
}
