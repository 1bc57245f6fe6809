// A client process of the cross-process channel for the tests: the part of the
// connection settings applet or of the diagnostics program that talks to the
// library. It runs the commands given as its arguments, one an argument, in
// order, and reports on stdout:
//   request <timeout> <code> [int ...]  -> "answer <result> <hex of the answer area>"
//   callbacks <count> <timeout>         -> "callback <code> <hex>" per callback, then "waited <result>"
//   hold-lock                           -> takes the request lock, says "holding" and keeps it
//   as-applet                           -> owns the applet's mutex, as the applet's open settings sheet does
//   wait-test                           -> says "waiting" and waits until the test closes stdin
//   listen <timeout>                    -> takes callbacks on a thread of its own, each as "callback ...",
//                                          until callback 1024 (acknowledged too) or a failed wait, then
//                                          says "listened <result>"
//   stdin                               -> runs the commands of stdin's lines until it closes
// It starts by saying "status <n>" for its channel and waits for its listener
// before it ends.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "IpcClient.h"
#include "IpcCodes.h"
#include "win32/kernel.h"

namespace {

std::mutex sayGuard;

void say(const std::string& line) {
  std::lock_guard<std::mutex> guard(sayGuard);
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
 public:
  int32_t lastCode = 0;

 protected:
  int32_t onCallback(IpcMessage& message) override {
    lastCode = message.code();
    say("callback " + std::to_string(message.code()) + " " + hex(message.data()));
    return 0;
  }
};

TestClient* client = nullptr;
std::thread listener;

void run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "listen") {
    DWORD timeout = 0;
    words >> timeout;
    listener = std::thread([timeout] {
      int32_t result = 0;
      while (result == 0 && client->lastCode != ipc::kCallbackClosing) result = client->waitForCallback(timeout);
      if (client->lastCode == ipc::kCallbackClosing) client->waitForCallback(0);  // its acknowledgement
      say("listened " + std::to_string(result));
    });
  } else if (command == "stdin") {
    std::string next;
    while (std::getline(std::cin, next)) run(next);
  } else if (command == "request") {
    DWORD timeout = 0;
    int32_t code = 0;
    words >> timeout >> code;
    IpcMessage& message = client->newRequest(code);
    int32_t value;
    while (words >> value) message.writeInt(value);
    int32_t result = client->request(timeout);
    say("answer " + std::to_string(result) + " " + hex(client->answer().data()));
  } else if (command == "callbacks") {
    int count = 0;
    DWORD timeout = 0;
    words >> count >> timeout;
    int32_t result = 0;
    for (int i = 0; i < count && result == 0; ++i) result = client->waitForCallback(timeout);
    say("waited " + std::to_string(result));
  } else if (command == "hold-lock") {
    HANDLE lock = CreateMutexW(nullptr, FALSE, ipc::kAccessLockName);
    WaitForSingleObject(lock, INFINITE);
    say("holding");
  } else if (command == "as-applet") {
    CreateMutexW(nullptr, TRUE, ipc::kAppletMutexName);
  } else if (command == "wait-test") {
    say("waiting");
    std::string rest;
    std::getline(std::cin, rest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TestClient theClient;
  client = &theClient;
  say("status " + std::to_string(client->status()));
  for (int i = 1; i < argc; ++i) run(argv[i]);
  if (listener.joinable()) listener.join();
  return 0;
}
