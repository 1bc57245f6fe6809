#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "ChannelPeers.h"
#include "HelperProcess.h"
#include "IpcCodes.h"
#include "IpcMessage.h"
#include "TempDevice.h"
#include "win32/kernel.h"

namespace {

using namespace ipc;

// A client process's "answer <result> <hex>" line.
struct Answer {
  int result = -1;
  std::vector<uint8_t> area;
};

Answer answerOf(const std::string& line) {
  auto w = words(line);
  if (w.size() != 3 || w[0] != "answer") return {};
  return {std::stoi(w[1]), fromHex(w[2])};
}

// Answers with the request's code, the sum of its first two integers and a
// text.
int32_t sumHandler(IpcMessage& message) {
  int32_t a = message.readInt();
  int32_t b = message.readInt();
  message.rewind();
  message.writeInt(message.code());
  message.writeInt(a + b);
  message.writeText(u"ok");
  return kIpcOk;
}

int32_t intAt(const std::vector<uint8_t>& area, size_t offset) {
  int32_t value;
  std::memcpy(&value, area.data() + offset, 4);
  return value;
}

// The block as any process of the handheld can write it.
struct RawBlock {
  RawBlock() {
    mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kBlockName);
    bytes = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize));
  }
  ~RawBlock() {
    UnmapViewOfFile(bytes);
    CloseHandle(mapping);
  }
  HANDLE mapping;
  uint8_t* bytes;
};

class IpcChannelTest : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device;
};

TEST_F(IpcChannelTest, AClientWithoutServerCannotSend) {
  RecordingClient client;
  EXPECT_EQ(client.status(), kIpcNoServer);
  client.newRequest(kRequestStatistics).writeInt(0);
  EXPECT_EQ(client.request(100), kIpcNoServer);
  EXPECT_EQ(client.waitForCallback(100), kIpcNoServer);
}

TEST_F(IpcChannelTest, RequestsOfAnotherProcessAreAnswered) {
  ServingThread server(sumHandler);
  HelperProcess client({"request 5000 5 40 2", "request 5000 6"});
  ASSERT_EQ(client.readLine(), "status 0");
  Answer first = answerOf(client.readLine());
  EXPECT_EQ(first.result, kIpcOk);
  EXPECT_EQ(intAt(first.area, 0), 5);
  EXPECT_EQ(intAt(first.area, 4), 42);
  EXPECT_EQ(std::memcmp(first.area.data() + 8, u"ok", 6), 0);
  // An empty request copies nothing; its answer still starts the area.
  Answer second = answerOf(client.readLine());
  EXPECT_EQ(second.result, kIpcOk);
  EXPECT_EQ(intAt(second.area, 0), 6);
  EXPECT_EQ(client.wait(), 0);
}

TEST_F(IpcChannelTest, AFullAreaRequestReachesTheServerWhole) {
  int32_t last = 0;
  ServingThread server([&](IpcMessage& message) {
    for (int i = 0; i < 256; ++i) last = message.readInt();
    return kIpcOk;
  });
  RecordingClient client;
  IpcMessage& request = client.newRequest(kRequestAttachHistory);
  for (int i = 1; i <= 256; ++i) request.writeInt(i);
  EXPECT_EQ(client.request(5000), kIpcOk);
  EXPECT_EQ(last, 256);
}

TEST_F(IpcChannelTest, ATimedOutRequestLeavesNoStaleAnswerForTheNext) {
  std::atomic<int> handled{0};
  ServingThread server([&](IpcMessage& message) {
    int32_t tag = message.readInt();
    if (handled++ == 0) Sleep(400);  // slower than the first client waits
    message.rewind();
    message.writeInt(tag);
    return kIpcOk;
  });
  RecordingClient slow;
  slow.newRequest(kRequestStatistics).writeInt(111);
  EXPECT_EQ(slow.request(100), kIpcTimeout);

  RecordingClient next;
  next.newRequest(kRequestStatistics).writeInt(222);
  ASSERT_EQ(next.request(5000), kIpcOk);
  EXPECT_EQ(next.answer().readInt(), 222);
}

TEST_F(IpcChannelTest, AKilledLockHolderDoesNotBlockTheOthers) {
  ServingThread server(sumHandler);
  HelperProcess holder({"hold-lock", "wait-test"});
  ASSERT_EQ(holder.readLine(), "status 0");
  ASSERT_EQ(holder.readLine(), "holding");
  RecordingClient blocked;
  blocked.newRequest(kRequestStatistics);
  EXPECT_EQ(blocked.request(200), kIpcTimeout) << "the lock is held";
  holder.kill();

  RecordingClient client;
  client.newRequest(kRequestStatistics).writeInt(1);
  EXPECT_EQ(client.request(5000), kIpcOk);
  EXPECT_EQ(client.answer().readInt(), kRequestStatistics);
}

TEST_F(IpcChannelTest, AWaitingClientWhoseLockWaitTimedOutDoesNotOpenTheLock) {
  ServingThread server(sumHandler);
  HANDLE lock = CreateMutexW(nullptr, FALSE, kAccessLockName);
  ASSERT_EQ(WaitForSingleObject(lock, 0), WAIT_OBJECT_0);  // held by this thread
  std::thread other([] {
    RecordingClient client;
    client.newRequest(kRequestStatistics);
    EXPECT_EQ(client.request(100), kIpcTimeout);
    // Still held by the first holder: another thread cannot take it.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kAccessLockName);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    CloseHandle(mutex);
  });
  other.join();
  ReleaseMutex(lock);
  CloseHandle(lock);
}

TEST_F(IpcChannelTest, EveryClientProcessTakesEveryCallback) {
  ServingThread server(sumHandler);
  // Three waits take three callbacks; the fourth acknowledges the third and
  // takes the closing one. No wait may end by its time-out.
  HelperProcess applet({"callbacks 4 60000"});
  HelperProcess diagnostics({"callbacks 4 60000"});
  ASSERT_EQ(applet.readLine(), "status 0");
  ASSERT_EQ(diagnostics.readLine(), "status 0");

  for (int i = 0; i < 3; ++i) {
    CallbackMessage message(server, kCallbackAttachUpdated + i);
    message.writeInt(10 + i);
    EXPECT_EQ(server.sendCallback(message, 10000), kIpcOk) << "both acknowledged callback " << i;
  }
  // Taken by both, though no fifth wait acknowledges it: the clients end.
  CallbackMessage closing(server, kCallbackClosing);
  server.sendCallback(closing, 10000);
  for (HelperProcess* client : {&applet, &diagnostics}) {
    for (int i = 0; i < 4; ++i) {
      auto w = words(client->readLine());
      ASSERT_EQ(w.size(), 3u);
      EXPECT_EQ(w[1], std::to_string(i < 3 ? kCallbackAttachUpdated + i : kCallbackClosing));
      if (i < 3) {
        EXPECT_EQ(intAt(fromHex(w[2]), 0), 10 + i);
      }
    }
    EXPECT_EQ(client->readLine(), "waited 0");
  }
}

TEST_F(IpcChannelTest, AKilledClientGivesItsPlaceInTheCountBack) {
  ServingThread server(sumHandler);
  HelperProcess applet({"callbacks 2 5000"});
  HelperProcess victim({"wait-test"});
  ASSERT_EQ(applet.readLine(), "status 0");
  ASSERT_EQ(victim.readLine(), "status 0");
  {
    // Clients of one thread each hold a place of their own, and the
    // server's look at their places from that thread frees none of them.
    RecordingClient first;
    RecordingClient second;
    EXPECT_EQ(server.attachedClients(), 4);
    EXPECT_EQ(server.attachedClients(), 4);
  }
  EXPECT_EQ(server.attachedClients(), 2);

  victim.kill();
  EXPECT_EQ(server.attachedClients(), 1) << "the dead client no longer counts";
  // The live client's acknowledgement completes the callback: nobody else is
  // waited for.
  CallbackMessage message(server, kCallbackStatistics);
  EXPECT_EQ(server.sendCallback(message, 20000), kIpcOk);
  EXPECT_EQ(words(applet.readLine())[1], std::to_string(kCallbackStatistics));
  EXPECT_EQ(applet.readLine(), "waited 1");
  EXPECT_EQ(applet.wait(), 0);
  EXPECT_EQ(server.attachedClients(), 0);
}

TEST_F(IpcChannelTest, ACallbackWithoutClientsCostsNothingAndASilentClientOnlyItsTimeOut) {
  ServingThread server(sumHandler);
  {
    CallbackMessage message(server, kCallbackStatistics);
    DWORD before = GetTickCount();
    EXPECT_EQ(server.sendCallback(message, 10000), kIpcOk);
    EXPECT_LT(GetTickCount() - before, 5000u);
  }
  RecordingClient silent;
  CallbackMessage message(server, kCallbackStatistics);
  EXPECT_EQ(server.sendCallback(message, 200), kIpcTimeout);
}

TEST_F(IpcChannelTest, ACallbackSentWhileTheClientWasBusyIsNotLost) {
  ServingThread server(sumHandler);
  RecordingClient client;
  std::thread sender([&] {
    for (int code : {kCallbackSignal, kCallbackBattery}) {
      CallbackMessage message(server, code);
      server.sendCallback(message, 200);  // nobody waits: both time out
    }
  });
  sender.join();
  // The client comes to wait only now: the last callback is still there.
  ASSERT_EQ(client.waitForCallback(1000), kIpcOk);
  ASSERT_EQ(client.taken.size(), 1u);
  EXPECT_EQ(client.taken[0].code, kCallbackBattery);
  EXPECT_EQ(client.waitForCallback(100), kIpcTimeout) << "and it is not taken twice";
}

TEST_F(IpcChannelTest, HostileBlockContentsAreRefusedOrBounded) {
  std::atomic<int> handled{0};
  ServingThread server([&](IpcMessage& message) {
    ++handled;
    return sumHandler(message);
  });
  RecordingClient client;
  RawBlock raw;
  ASSERT_NE(raw.bytes, nullptr);

  // A request word the server already claimed, with Start set: ignored.
  uint32_t forged = kClaimedBit | kRequestStatistics;
  std::memcpy(raw.bytes + kRequestCodeOffset, &forged, 4);
  HANDLE start = CreateEventW(nullptr, FALSE, FALSE, kStartEventName);
  SetEvent(start);
  CloseHandle(start);
  Sleep(100);
  EXPECT_EQ(handled, 0);

  // A callback whose text has no zero character anywhere in its area.
  std::thread sender([&] {
    CallbackMessage message(server, kCallbackInformation);
    std::memset(raw.bytes + kCallbackAreaOffset, 'A', kAreaSize);
    server.sendCallback(message, 300);
  });
  ASSERT_EQ(client.waitForCallback(5000), kIpcOk);
  sender.join();
  ASSERT_EQ(client.taken.size(), 1u);
  IpcMessage copy(client.taken[0].data.data(), client.taken[0].code);
  EXPECT_EQ(copy.readText(), nullptr);

  // The server still answers a proper request.
  client.newRequest(kRequestStatistics).writeInt(1);
  EXPECT_EQ(client.request(5000), kIpcOk);
  EXPECT_EQ(handled, 1);
}

TEST_F(IpcChannelTest, StopEndsTheServersWait) {
  ServingThread server(sumHandler);
  server.halt();
  EXPECT_EQ(server.lastResult(), kIpcCancelled);
  EXPECT_EQ(server.serve(INFINITE), kIpcCancelled) << "every later wait ends too";
}

}  // namespace
