// The channel's client on the shared platform, as the connection settings
// applet links it, in a process of its own against a server in this one.
#include <gtest/gtest.h>

#include <atomic>

#include "ChannelPeers.h"
#include "HelperProcess.h"
#include "IpcCodes.h"
#include "TempDevice.h"

namespace {

using namespace ipc;

TEST(IpcPlatformClient, RequestsAreAnsweredAndCallbacksTakenAndAcknowledged) {
  hdk::testing::TempDevice device;
  std::atomic<DWORD> sender{0};
  // Answers with the sum of the request's two integers and tells who sent it.
  ServingThread server([&sender](IpcMessage& message, DWORD from) {
    sender = from;
    int32_t sum = message.readInt() + message.readInt();
    message.rewind();
    message.writeInt(sum);
    return kIpcOk;
  });

  HelperProcess applet({"request 5000 5 40 2", "listen 10000"});
  ASSERT_EQ(applet.readLine(), "status 0");
  auto answer = words(applet.readLine());
  ASSERT_EQ(answer.size(), 3u);
  EXPECT_EQ(answer[1], "0");
  std::vector<uint8_t> area = fromHex(answer[2]);
  EXPECT_EQ(IpcMessage(area.data(), 0).readInt(), 42);
  EXPECT_EQ(sender, static_cast<DWORD>(applet.pid())) << "the server knows the requesting process";

  CallbackMessage closing(server, kCallbackClosing);
  EXPECT_EQ(server.sendCallback(closing, 10000), kIpcOk) << "acknowledged";
  EXPECT_EQ(applet.readLine(), "callback 1024 -");
  EXPECT_EQ(applet.readLine(), "listened 0");
  EXPECT_EQ(applet.wait(), 0);
  EXPECT_EQ(server.attachedClients(), 0);
}

}  // namespace
