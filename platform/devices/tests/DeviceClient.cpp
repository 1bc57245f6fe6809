// The other process of the device-manager tests: opens "TST1:" through the
// host's socket and runs one scenario; its exit code says what it saw.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "TestDriverCodes.h"
#include "win32/files.h"
#include "win32/flashcards.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/serial.h"

namespace {

HANDLE openPort(const WCHAR* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

int echo(HANDLE h) {
  DWORD n = 0;
  if (!WriteFile(h, "hello", 5, &n, nullptr) || n != 5) return 2;
  char buffer[8] = {};
  if (!ReadFile(h, buffer, sizeof(buffer), &n, nullptr) || n != 5 || std::memcmp(buffer, "hello", 5) != 0) return 3;
  return 0;
}

int serial(HANDLE h) {
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = CBR_115200;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fTXContinueOnXoff = 1;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.XonLim = 512;
  dcb.XoffLim = 128;
  dcb.ByteSize = 8;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.ErrorChar = dcb.EofChar = dcb.EvtChar = 0x0D;
  if (!SetCommState(h, &dcb)) return 2;
  DCB back{};
  if (!GetCommState(h, &back) || std::memcmp(&dcb, &back, sizeof(DCB)) != 0) return 3;
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 10, 100};
  COMMTIMEOUTS timeoutsBack{};
  if (!SetCommTimeouts(h, &timeouts) || !GetCommTimeouts(h, &timeoutsBack) ||
      std::memcmp(&timeouts, &timeoutsBack, sizeof(timeouts)) != 0)
    return 4;
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(h, &errors, &stat) || errors != CE_FRAME || !stat.fCtsHold || stat.cbOutQue != 7) return 5;
  return 0;
}

int wait(HANDLE h) {
  if (!SetCommMask(h, EV_RXCHAR | EV_EVENT1)) return 2;
  say("waiting");
  DWORD events = 0;
  if (!WaitCommEvent(h, &events, nullptr) || events != EV_EVENT1) return 3;
  // A second wait, released from another thread by clearing the mask.
  std::thread releaser([h] {
    Sleep(200);
    SetCommMask(h, 0);
  });
  events = 0xFFFF;
  BOOL ok = WaitCommEvent(h, &events, nullptr);
  releaser.join();
  if (!ok || events != 0) return 4;
  // A wait with no mask is refused by the driver.
  if (WaitCommEvent(h, &events, nullptr) || GetLastError() != ERROR_INVALID_PARAMETER) return 5;
  return 0;
}

int readBlocks(HANDLE h) {
  std::atomic<bool> readDone{false};
  char byte = 0;
  std::thread reader([&] {
    DWORD n = 0;
    if (ReadFile(h, &byte, 1, &n, nullptr) && n == 1) readDone = true;
  });
  Sleep(100);
  // The reader is blocked inside the driver; a control call on the same handle
  // from this thread still completes.
  COMMTIMEOUTS timeouts{};
  if (!GetCommTimeouts(h, &timeouts)) return 2;
  if (readDone) return 3;
  DWORD n = 0;
  WriteFile(h, "x", 1, &n, nullptr);
  reader.join();
  return readDone && byte == 'x' ? 0 : 4;
}

int error(HANDLE h) {
  DWORD returned = 0;
  if (DeviceIoControl(h, kTestFail, nullptr, 0, nullptr, 0, &returned, nullptr)) return 2;
  return GetLastError() == kTestErrorCode ? 0 : 3;
}

}  // namespace

// Files of the volume the host mounted, through the ordinary file calls.
int volume() {
  WIN32_FIND_DATAW card;
  HANDLE find = FindFirstFlashCard(&card);
  if (find == INVALID_HANDLE_VALUE) return 2;
  FindClose(find);
  if (std::u16string(card.cFileName) != u"Velmor DISK") return 3;
  HANDLE file = CreateFileW(u"\\Velmor DISK\\Programs\\from child.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                            nullptr);
  DWORD n = 0;
  if (file == INVALID_HANDLE_VALUE || !WriteFile(file, "child data", 10, &n, nullptr) || n != 10) return 4;
  CloseHandle(file);
  char text[16] = {};
  file = CreateFileW(u"\\velmor disk\\HOST.TXT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE || !ReadFile(file, text, sizeof text, &n, nullptr) || n != 9 ||
      std::memcmp(text, "host data", 9) != 0)
    return 5;
  // The host holds it open for reading only: a writer is refused.
  if (CreateFileW(u"\\Velmor DISK\\host.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr) !=
          INVALID_HANDLE_VALUE ||
      GetLastError() != ERROR_SHARING_VIOLATION)
    return 6;
  CloseHandle(file);
  if (!CopyFileW(u"\\Velmor DISK\\host.txt", u"\\copy.txt", FALSE)) return 7;
  if (GetFileAttributesW(u"\\Velmor DISK\\Programs") != FILE_ATTRIBUTE_DIRECTORY) return 8;
  // A file left open by a process that ends is closed by the host.
  file = CreateFileW(u"\\Velmor DISK\\left open.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  return file == INVALID_HANDLE_VALUE ? 9 : 0;
}

// Opens and echoes, says "once", and opens and echoes again when told
// (SIGUSR1): the host in between is another one at the same socket.
int acrossHosts() {
  sigset_t told;
  sigemptyset(&told);
  sigaddset(&told, SIGUSR1);
  sigprocmask(SIG_BLOCK, &told, nullptr);
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      int signal = 0;
      sigwait(&told, &signal);
    }
    HANDLE h = openPort(u"TST1:");
    if (h == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "open %d failed: %u\n", round, static_cast<unsigned>(GetLastError()));
      return 1 + round;
    }
    const int result = echo(h);
    CloseHandle(h);
    if (result != 0) return 10 + result;
    if (round == 0) say("once");
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  std::string scenario = argv[1];
  if (scenario == "across-hosts") return acrossHosts();
  if (scenario == "volume") return volume();
  if (scenario == "missing") {
    HANDLE h = openPort(u"NOP1:");
    return h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_DEV_NOT_EXIST ? 0 : 1;
  }
  HANDLE h = openPort(u"TST1:");
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "open failed: %u\n", static_cast<unsigned>(GetLastError()));
    return 1;
  }
  int result = 64;
  if (scenario == "echo") result = echo(h);
  if (scenario == "serial") result = serial(h);
  if (scenario == "wait") result = wait(h);
  if (scenario == "read-blocks") result = readBlocks(h);
  if (scenario == "error") result = error(h);
  if (scenario == "closes") {
    // How many opens the driver has closed by the time this one was made.
    TestCounters counters{};
    DWORD n = 0;
    if (!DeviceIoControl(h, kTestCounters, nullptr, 0, &counters, sizeof counters, &n, nullptr)) return 2;
    std::printf("%u\n", static_cast<unsigned>(counters.closes));
    result = 0;
  }
  if (scenario == "hold") {
    say("opened");
    pause();
  }
  CloseHandle(h);
  return result;
}
