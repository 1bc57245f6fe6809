#include "CallbackForwarder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "AttachHistory.h"
#include "ChannelPeers.h"
#include "HelperProcess.h"
#include "IpcCodes.h"
#include "Statistics.h"
#include "TempDevice.h"
#include "hdk/Device.h"

namespace {

using namespace ipc;

// A client process's answer, read with the channel's own cursor.
struct Reply {
  int result = -1;
  std::vector<uint8_t> area;
  IpcMessage cursor() { return IpcMessage(area.data(), 0); }
};

Reply replyOf(const std::string& line) {
  auto w = words(line);
  if (w.size() != 3 || w[0] != "answer") return {};
  return {std::stoi(w[1]), fromHex(w[2])};
}

class CallbackForwarderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(hdk::objectStoreRoot() / "Windows");
    GSM::Statistics::reset();
    ASSERT_TRUE(CallbackForwarder::create().isOk());
    ASSERT_NE(CallbackForwarder::get(), nullptr);
    CallbackForwarder::get()->GSM::AttachHistory::reset();
  }
  void TearDown() override { CallbackForwarder::destroy(); }

  hdk::testing::TempDevice device;
};

TEST_F(CallbackForwarderTest, AttachHistoryAndStatisticsRequestsAnswerInTheirLayouts) {
  GSM::Statistics::startSession(true);
  GSM::Statistics::endSession();
  HelperProcess applet({"as-applet", "request 2000 4 0", "request 2000 4 1 0", "request 2000 4 1 1", "request 2000 5 0 2",
                        "request 2000 5 1", "request 2000 6 5", "request 2000 5 2", "request 2000 5 0 0"});
  ASSERT_EQ(applet.readLine(), "status 0");

  Reply count = replyOf(applet.readLine());
  EXPECT_EQ(count.result, kIpcOk);
  EXPECT_EQ(count.cursor().readInt(), 1);

  Reply entry = replyOf(applet.readLine());
  IpcMessage read = entry.cursor();
  EXPECT_EQ(read.readInt(), 1);
  GSM::Attach* logged = CallbackForwarder::get()->GSM::AttachHistory::get(0);
  ASSERT_NE(logged, nullptr);
  EXPECT_EQ(std::u16string(read.readText()), std::u16string(logged->getAttachTime()));
  EXPECT_EQ(std::u16string(read.readText()), std::u16string(logged->getDetachTime()));
  EXPECT_EQ(std::u16string(read.readText()), std::u16string(logged->getDuration()));
  EXPECT_EQ(read.readInt(), logged->getDurationSeconds());
  EXPECT_EQ(read.readInt(), 1) << "a GPRS session";

  Reply outside = replyOf(applet.readLine());
  EXPECT_EQ(outside.result, kIpcOk);
  EXPECT_EQ(outside.cursor().readInt(), 0) << "no entry at index 1";

  Reply seconds = replyOf(applet.readLine());
  EXPECT_EQ(seconds.cursor().readInt(), GSM::Statistics::getInformation(GSM::Statistics::TotalSeconds));
  Reply resetTime = replyOf(applet.readLine());
  EXPECT_EQ(std::u16string(resetTime.cursor().readText()), std::u16string(GSM::Statistics::getResetTime()));
  Reply active = replyOf(applet.readLine());
  EXPECT_EQ(active.cursor().readInt(), 0) << "the session has ended";
  Reply reset = replyOf(applet.readLine());
  EXPECT_EQ(reset.result, kIpcOk);
  Reply afterReset = replyOf(applet.readLine());
  EXPECT_EQ(afterReset.cursor().readInt(), 0);
  EXPECT_EQ(applet.wait(), 0);
}

TEST_F(CallbackForwarderTest, MalformedRequestsAreRefusedAndTheLibraryGoesOn) {
  HelperProcess hostile({"as-applet", "request 2000 77 1", "request 2000 4 9", "request 2000 5 -1", "request 2000 6 6",
                         "request 2000 65535", "request 2000 5 0 181", "request 2000 5 0 -7", "request 2000 4 0"});
  ASSERT_EQ(hostile.readLine(), "status 0");
  for (int i = 0; i < 5; ++i) {
    Reply refused = replyOf(hostile.readLine());
    EXPECT_EQ(refused.result, kIpcRefused) << "request " << i;
  }
  for (int i = 0; i < 2; ++i) {
    Reply unknownItem = replyOf(hostile.readLine());
    EXPECT_EQ(unknownItem.result, kIpcOk);
    EXPECT_EQ(unknownItem.cursor().readInt(), 0) << "no statistic has that number";
  }
  Reply count = replyOf(hostile.readLine());
  EXPECT_EQ(count.result, kIpcOk);
  EXPECT_EQ(count.cursor().readInt(), 0);
}

TEST_F(CallbackForwarderTest, DeviceSettingsAreTheOpenAppletsOnly) {
  // The diagnostics program, and a process that merely holds the applet's
  // mutex name open without owning it, are turned away; the applet is not.
  HANDLE closedSheet = CreateMutexW(nullptr, FALSE, kAppletMutexName);
  HelperProcess diagnostics({"request 2000 6 2 1", "request 2000 6 5", "request 2000 5 0 0"});
  ASSERT_EQ(diagnostics.readLine(), "status 0");
  for (int i = 0; i < 2; ++i) {
    Reply denied = replyOf(diagnostics.readLine());
    EXPECT_EQ(denied.result, kIpcDenied) << "request " << i;
    IpcMessage echoed = denied.cursor();
    EXPECT_EQ(echoed.readInt(), i == 0 ? 2 : 5) << "the request's own bytes, nothing of the device";
  }
  EXPECT_EQ(replyOf(diagnostics.readLine()).result, kIpcOk) << "other requests are anyone's";
  CloseHandle(closedSheet);

  HelperProcess applet({"as-applet", "request 2000 6 5"});
  ASSERT_EQ(applet.readLine(), "status 0");
  Reply active = replyOf(applet.readLine());
  EXPECT_EQ(active.result, kIpcOk);
  EXPECT_EQ(active.cursor().readInt(), 0) << "no data session";
}

TEST_F(CallbackForwarderTest, DeviceRequestsWhileTheModemIsOffAnswerWithTheFailure) {
  HelperProcess diagnostics({"as-applet", "request 2000 2", "request 2000 3", "request 2000 6 2 1"});
  ASSERT_EQ(diagnostics.readLine(), "status 0");
  Reply snapshot = replyOf(diagnostics.readLine());
  ASSERT_EQ(snapshot.result, kIpcOk);
  IpcMessage read = snapshot.cursor();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read.readInt(), 0);  // signal, error rate, battery, registration: none yet
  EXPECT_EQ(std::u16string(read.readText()), u"");
  EXPECT_EQ(std::u16string(read.readText()), u"");

  for (int i = 0; i < 2; ++i) {
    Reply failed = replyOf(diagnostics.readLine());
    ASSERT_EQ(failed.result, kIpcOk);
    IpcMessage result = failed.cursor();
    EXPECT_EQ(result.readInt(), 0) << "not OK";
    const WCHAR* text = result.readText();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(std::u16string(text).empty()) << "with the library's error text";
  }
}

TEST_F(CallbackForwarderTest, ASessionsCallbacksReachTheClientAndTheEndSaysClosing) {
  HelperProcess applet({"callbacks 5 3000"});
  ASSERT_EQ(applet.readLine(), "status 0");
  GSM::Statistics::startSession(true);  // a new entry
  GSM::Statistics::endSession();        // that entry closed
  GSM::Statistics::reset();             // the statistics changed
  CallbackForwarder::destroy();         // the library is leaving

  auto expect = [&](int code, int position) {
    auto w = words(applet.readLine());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], std::to_string(code));
    if (position >= 0) {
      std::vector<uint8_t> data = fromHex(w[2]);
      EXPECT_EQ(IpcMessage(data.data(), code).readInt(), position);
    }
  };
  expect(kCallbackNewAttach, 0);
  expect(kCallbackAttachUpdated, 0);
  expect(kCallbackStatistics, -1);
  expect(kCallbackClosing, -1);
  EXPECT_EQ(applet.readLine(), "waited 1");
}

}  // namespace
