#include "EventReceiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Event.h"
#include "Request.h"
#include "TempDevice.h"
#include "TimerRequest.h"
#include "TimerThread.h"
#include "WaitCursorEvent.h"
#include "win32/cursor.h"
#include "win32/dbt.h"
#include "win32/user.h"

namespace {

struct EventLog {
  std::vector<int> dispatched;
  std::vector<std::thread::id> threads;
  int deleted = 0;
};

class RecordingEvent : public Event {
 public:
  RecordingEvent(EventLog& log, int id) : log_(log), id_(id) {}
  ~RecordingEvent() override { ++log_.deleted; }
  void dispatch() override {
    log_.dispatched.push_back(id_);
    log_.threads.push_back(std::this_thread::get_id());
    delete this;
  }

 private:
  EventLog& log_;
  int id_;
};

class CountingRequest : public Request {
 public:
  explicit CountingRequest(std::atomic<int>* deleted = nullptr) : deleted_(deleted) {}
  ~CountingRequest() override {
    if (deleted_ != nullptr) ++*deleted_;
  }
  void complete() override { ++completions; }
  int completions = 0;

 private:
  std::atomic<int>* deleted_;
};

class EventReceiverWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(receiver().create().isOk()); }
  void TearDown() override {
    receiver().setEventQueueLimit(INT_MAX);
    receiver().destroy();
  }

  static EventReceiver& receiver() { return EventReceiver::get(); }

  // Runs the user-interface loop of this thread until `done`, in real time.
  static bool pumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      MSG message;
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  // Dispatches the messages already queued for this thread.
  static int pumpQueued() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
      ++count;
    }
    return count;
  }

  hdk::testing::TempDevice device_;
};

TEST_F(EventReceiverWindow, TheWindowIsTheHiddenReceiverOfTheLibrary) {
  const HWND window = receiver().getWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowW(u"RadioCoreEventReceiverClass", u"PhoneBook"), window);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), 0);
}

TEST_F(EventReceiverWindow, TwoRequestsCompletedBeforeTheWindowRunsAreBothCompletedByOneMessage) {
  CountingRequest first, second;
  ASSERT_TRUE(first.attach());
  ASSERT_TRUE(second.attach());
  std::thread worker([&] {
    first.markComplete();
    second.markComplete();
  });
  worker.join();

  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, EventReceiver::kRequestsCompleted, EventReceiver::kRequestsCompleted,
                           PM_REMOVE));
  DispatchMessageW(&message);
  EXPECT_EQ(first.completions, 1);
  EXPECT_EQ(second.completions, 1);
  EXPECT_EQ(receiver().pendingCount(), 0);

  // The second message finds nothing left to complete.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, EventReceiver::kRequestsCompleted, EventReceiver::kRequestsCompleted,
                           PM_REMOVE));
  DispatchMessageW(&message);
  EXPECT_EQ(first.completions, 1);
  EXPECT_EQ(second.completions, 1);
}

TEST_F(EventReceiverWindow, EventsPostedFromWorkerThreadsAreDispatchedOnTheWindowsThreadInPostingOrder) {
  EventLog log;
  constexpr int kEvents = 20;
  std::thread worker([&] {
    for (int i = 0; i < kEvents; ++i) EXPECT_TRUE(Event::post(new RecordingEvent(log, i)));
  });
  worker.join();
  ASSERT_TRUE(pumpUntil([&] { return log.deleted == kEvents; }));
  std::vector<int> expected;
  for (int i = 0; i < kEvents; ++i) expected.push_back(i);
  EXPECT_EQ(log.dispatched, expected);
  for (const auto& thread : log.threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(EventReceiverWindow, AnEventThatCannotBeQueuedIsDeletedAndNeverDispatched) {
  EventLog log;
  receiver().setEventQueueLimit(1);
  EXPECT_TRUE(Event::post(new RecordingEvent(log, 1)));
  EXPECT_FALSE(Event::post(new RecordingEvent(log, 2)));
  EXPECT_EQ(log.deleted, 1);
  EXPECT_FALSE(Event::post(nullptr));

  pumpQueued();
  EXPECT_EQ(log.dispatched, std::vector<int>{1});
  EXPECT_EQ(log.deleted, 2);
}

TEST_F(EventReceiverWindow, WithoutTheWindowAnEventIsDeletedAtOnce) {
  receiver().destroy();
  EventLog log;
  EXPECT_FALSE(Event::post(new RecordingEvent(log, 1)));
  EXPECT_EQ(log.deleted, 1);
  EXPECT_TRUE(log.dispatched.empty());
}

TEST_F(EventReceiverWindow, UnloadDropsQueuedEventsAndPendingRequestsWithoutRunningThem) {
  EventLog log;
  std::atomic<int> requestsDeleted{0};
  auto* request = new CountingRequest(&requestsDeleted);
  ASSERT_TRUE(request->attach());
  request->markComplete();
  ASSERT_TRUE(Event::post(new RecordingEvent(log, 1)));

  receiver().destroy();
  EXPECT_EQ(log.deleted, 1);
  EXPECT_TRUE(log.dispatched.empty());
  EXPECT_EQ(requestsDeleted, 1);
  EXPECT_EQ(receiver().pendingCount(), 0);
  EXPECT_EQ(FindWindowW(u"RadioCoreEventReceiverClass", nullptr), nullptr);
  WNDCLASSW windowClass{};
  EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), u"RadioCoreEventReceiverClass", &windowClass));
  pumpQueued();
  EXPECT_TRUE(log.dispatched.empty());
}

class CountingProcedure : public Procedure {
 public:
  void call() override {
    ++calls;
    thread = std::this_thread::get_id();
  }
  int calls = 0;
  std::thread::id thread;
};

TEST_F(EventReceiverWindow, ATimerProcedureRunsOnTheWindowsThread) {
  ASSERT_TRUE(TimerThread::get().start().isOk());
  CountingProcedure procedure;
  TimerRequest request(procedure);
  ASSERT_TRUE(request.start(0));
  EXPECT_TRUE(pumpUntil([&] { return procedure.calls == 1; }));
  EXPECT_EQ(procedure.thread, std::this_thread::get_id());
  TimerThread::get().stopAndWait();
}

TEST_F(EventReceiverWindow, TheWaitCursorIsHeldOnceAndReleasedOnHide) {
  HCURSOR before = GetCursor();
  ASSERT_NE(before, LoadCursorW(nullptr, IDC_WAIT));
  postWaitCursorEvent(true);
  postWaitCursorEvent(true);
  pumpQueued();
  EXPECT_TRUE(WaitCursorEvent::isShown());
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  postWaitCursorEvent(false);
  pumpQueued();
  EXPECT_FALSE(WaitCursorEvent::isShown());
  // A second show must not have kept the wait cursor as "the one before".
  EXPECT_EQ(GetCursor(), before);
}

// A port notification as the platform delivers it: the header and the name.
std::vector<uint8_t> portNotice(const std::u16string& name, DWORD type = DBT_DEVTYP_PORT) {
  std::vector<uint8_t> bytes(sizeof(DEV_BROADCAST_HDR) + (name.size() + 1) * sizeof(WCHAR), 0);
  DEV_BROADCAST_HDR header{static_cast<DWORD>(bytes.size()), type, 0};
  std::memcpy(bytes.data(), &header, sizeof(header));
  std::memcpy(bytes.data() + sizeof(header), name.data(), name.size() * sizeof(WCHAR));
  return bytes;
}

TEST_F(EventReceiverWindow, PortArrivalAndRemovalAreTakenAndOtherDeviceChangesGoToTheDefault) {
  struct Case {
    WPARAM change;
    DWORD type;
    LRESULT answer;
  };
  const Case cases[] = {
      {DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, TRUE},   // not the jacket's port: taken, nothing changes
      {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_PORT, TRUE},
      {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 0},
      {DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_PORT, 0},
  };
  for (const Case& c : cases) {
    auto notice = portNotice(u"COM7:", c.type);
    EXPECT_EQ(SendMessageW(receiver().getWindow(), WM_DEVICECHANGE, c.change, reinterpret_cast<LPARAM>(notice.data())),
              c.answer)
        << c.change << " " << c.type;
  }
}

}  // namespace
