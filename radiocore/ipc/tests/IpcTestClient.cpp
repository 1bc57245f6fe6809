// A client process of the cross-process channel for the tests: the part of the
// connection settings applet or of the diagnostics program that talks to the
// library. It runs the commands given as its arguments, one an argument, in
// order, and reports on stdout:
//   request <timeout> <code> [int ...]  -> "answer <result> <hex of the answer area>"
//   callbacks <count> <timeout>         -> "callback <code> <hex>" per callback, then "waited <result>"
//   hold-lock                           -> takes the request lock, says "holding" and keeps it
//   as-applet                           -> owns the applet's mutex, as the applet's open settings sheet does
//   wait-test                           -> says "waiting" and waits until the test closes stdin
// It starts by saying "status <n>" for its channel.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "IpcClient.h"
#include "IpcCodes.h"
#include "win32/kernel.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The area up to its last non-zero byte, two hex digits a byte.
std::string hex(const uint8_t* area) {
  int end = static_cast<int>(ipc::kAreaSize);
  while (end > 0 && area[end - 1] == 0) --end;
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < end; ++i) {
    text += digits[area[i] >> 4];
    text += digits[area[i] & 15];
  }
  return text.empty() ? "-" : text;
}

class TestClient : public IpcClient {
 protected:
  int32_t onCallback(IpcMessage& message) override {
    say("callback " + std::to_string(message.code()) + " " + hex(message.data()));
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TestClient client;
  say("status " + std::to_string(client.status()));
  for (int i = 1; i < argc; ++i) {
    std::istringstream words(argv[i]);
    std::string command;
    words >> command;
    if (command == "request") {
      DWORD timeout = 0;
      int32_t code = 0;
      words >> timeout >> code;
      IpcMessage& message = client.newRequest(code);
      int32_t value;
      while (words >> value) message.writeInt(value);
      int32_t result = client.request(timeout);
      say("answer " + std::to_string(result) + " " + hex(client.answer().data()));
    } else if (command == "callbacks") {
      int count = 0;
      DWORD timeout = 0;
      words >> count >> timeout;
      int32_t result = 0;
      for (int i = 0; i < count && result == 0; ++i) result = client.waitForCallback(timeout);
      say("waited " + std::to_string(result));
    } else if (command == "hold-lock") {
      HANDLE lock = CreateMutexW(nullptr, FALSE, ipc::kAccessLockName);
      WaitForSingleObject(lock, INFINITE);
      say("holding");
    } else if (command == "as-applet") {
      CreateMutexW(nullptr, TRUE, ipc::kAppletMutexName);
    } else if (command == "wait-test") {
      say("waiting");
      std::string line;
      std::getline(std::cin, line);
    }
  }
  return 0;
}
