// The applet's requests and callbacks against a server of the channel in
// this process: what goes over the channel, what the pages get back, and
// what they get when the main program does not answer.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "ChannelPeers.h"
#include "IpcCodes.h"
#include "LinkpanelChannel.h"
#include "Remote.h"
#include "TempDevice.h"

namespace linkpanel {
namespace {

using namespace ipc;

struct Request {
  int32_t code;
  int32_t sub;
  int32_t argument;
};

// A main program's answers: three attach records, the statistics item
// times ten, band 5, class 2, settings refused for mode 6.
class FakeMainProgram {
 public:
  FakeMainProgram()
      : server_([this](IpcMessage& message) {
          Request r{message.code(), message.readInt(), message.readInt()};
          {
            std::lock_guard<std::mutex> guard(guard_);
            requests.push_back(r);
          }
          message.rewind();
          return answer(r, message);
        }) {}

  std::vector<Request> taken() {
    std::lock_guard<std::mutex> guard(guard_);
    return requests;
  }

  ServingThread& server() { return server_; }

 private:
  static int32_t answer(const Request& r, IpcMessage& message) {
    switch (r.code * 10 + r.sub) {
      case 40: message.writeInt(3); break;
      case 41:
        if (r.argument < 0 || r.argument >= 3) {
          message.writeInt(0);
          break;
        }
        message.writeInt(1);
        message.writeText(r.argument == 2 ? u"14.12.2026 10:00" : u"13.12.2026 09:00");
        message.writeText(u"14.12.2026 10:05");
        message.writeText(u"5 min");
        message.writeInt(300);
        message.writeInt(r.argument == 2 ? 1 : 0);
        break;
      case 50: message.writeInt(r.argument * 10); break;
      case 51: message.writeText(u"12/14/2026 08:00"); break;
      case 61: message.writeInt(5); break;
      case 63: message.writeInt(2); break;
      case 62:
      case 64:
        message.writeInt(r.argument == 6 ? 0 : 1);
        if (r.argument == 6) message.writeText(u"Band not supported");
        break;
      default: break;
    }
    return kIpcOk;
  }

  std::mutex guard_;
  std::vector<Request> requests;
  ServingThread server_;
};

TEST(RemoteTest, RequestsCarryTheirCodesAndAnswersAreRead) {
  hdk::testing::TempDevice device;
  FakeMainProgram main;
  LinkpanelChannel channel;
  ASSERT_TRUE(channel.IsConnected());

  RemoteAttachHistory history;
  EXPECT_EQ(history.Size(), 3);
  const RemoteAttach* newest = history.Get(2);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->GetAttachTime(), u"14.12.2026 10:00");
  EXPECT_EQ(newest->GetDetachTime(), u"14.12.2026 10:05");
  EXPECT_EQ(newest->GetDuration(), u"5 min");
  EXPECT_EQ(newest->GetDurationSeconds(), 300);
  EXPECT_TRUE(newest->IsGprsSession());
  EXPECT_EQ(history.Get(7), nullptr) << "no such record";
  EXPECT_TRUE(history.Reset().isOk());

  RemoteStatistics statistics;
  EXPECT_EQ(statistics.GetInformation(7), 70);
  EXPECT_EQ(statistics.GetResetTime(), u"12/14/2026 08:00");

  RemoteDeviceSettings settings;
  EXPECT_EQ(settings.GetBandMode(), 5);
  EXPECT_EQ(settings.GetGprsClass(), 2);
  EXPECT_TRUE(settings.SetBandMode(4).isOk());
  RemoteResult refused = settings.SetBandMode(6);
  EXPECT_EQ(refused.error, kRemoteTextError);
  EXPECT_EQ(refused.GetErrorMessage(), u"Band not supported");

  const std::vector<Request> taken = main.taken();
  ASSERT_EQ(taken.size(), 10u);
  EXPECT_EQ(taken[1].code, kRequestAttachHistory);
  EXPECT_EQ(taken[1].sub, 1);
  EXPECT_EQ(taken[1].argument, 2);
  EXPECT_EQ(taken[3].sub, 2) << "the log's reset";
  EXPECT_EQ(taken[8].code, kRequestDeviceSettings);
  EXPECT_EQ(taken[8].sub, 2);
  EXPECT_EQ(taken[8].argument, 4);
}

TEST(RemoteTest, WithoutTheMainProgramGettersGiveNothingAndChangesACommunicationError) {
  hdk::testing::TempDevice device;
  LinkpanelChannel channel;
  EXPECT_FALSE(channel.IsConnected());
  EXPECT_FALSE(channel.StartListener());
  RemoteAttachHistory history;
  RemoteStatistics statistics;
  RemoteDeviceSettings settings;
  EXPECT_EQ(history.Size(), 0);
  EXPECT_EQ(history.Get(0), nullptr);
  EXPECT_EQ(statistics.GetInformation(0), 0);
  EXPECT_EQ(statistics.GetResetTime(), u"");
  EXPECT_FALSE(settings.IsConnectionInProgress());
  for (const RemoteResult& r : {history.Reset(), statistics.Reset(), settings.SetBandMode(4), settings.SetGprsClass(2)}) {
    EXPECT_EQ(r.error, kCommunicationError);
  }
}

// Records what reached it; the test waits for the count it expects.
struct Listeners : RemoteAttachHistory, RemoteStatistics, RemoteDeviceSettings {
  void OnHistoryUpdated() override { note(u"history"); }
  void OnAttachUpdated(int i) override { note(u"updated " + std::u16string(1, char16_t(u'0' + i))); }
  void OnNewAttach(int i) override { note(u"new " + std::u16string(1, char16_t(u'0' + i))); }
  void OnStatisticsUpdated() override { note(u"statistics"); }
  void OnSettingDone() override { note(u"done"); }
  void OnSettingFailed(const RemoteResult& r) override { note(u"failed " + r.GetErrorMessage()); }
  void note(const std::u16string& what) {
    std::lock_guard<std::mutex> guard(mutex);
    seen.push_back(what);
  }
  std::mutex mutex;
  std::vector<std::u16string> seen;
};

TEST(RemoteTest, CallbacksReachTheRegisteredPagesAndOthersAreDropped) {
  hdk::testing::TempDevice device;
  FakeMainProgram main;
  LinkpanelChannel channel;
  ASSERT_TRUE(channel.StartListener());
  auto send = [&](int32_t code, std::function<void(IpcMessage&)> write = {}) {
    // Without the process's callback lock, which this process's listener
    // takes to copy the callback while the send waits.
    IpcMessage message(main.server().callbackArea(), code);
    if (write) write(message);
    EXPECT_EQ(main.server().sendCallback(message, 10000), kIpcOk) << code;
  };
  send(kCallbackNewAttach, [](IpcMessage& m) { m.writeInt(4); });  // no page yet: dropped
  {
    Listeners pages;
    send(kCallbackHistoryUpdated);
    send(kCallbackAttachUpdated, [](IpcMessage& m) { m.writeInt(1); });
    send(kCallbackNewAttach, [](IpcMessage& m) { m.writeInt(3); });
    send(kCallbackStatistics);
    send(kCallbackSettingDone);
    send(kCallbackSettingFailed, [](IpcMessage& m) {
      m.writeInt(0);
      m.writeText(u"No network");
    });
    send(kCallbackSignal, [](IpcMessage& m) { m.writeInt(20); });  // not the applet's
    // The last callback is handled once the next one is taken.
    send(kCallbackClosing);
    std::lock_guard<std::mutex> guard(pages.mutex);
    EXPECT_EQ(pages.seen, (std::vector<std::u16string>{u"history", u"updated 1", u"new 3", u"statistics", u"done",
                                                       u"failed No network"}));
  }
  send(kCallbackStatistics);  // the page is gone: dropped, nothing touched
  channel.StopListener();
}

}  // namespace
}  // namespace linkpanel
