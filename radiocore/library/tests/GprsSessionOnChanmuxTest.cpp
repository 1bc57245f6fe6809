// A GPRS session through Chanmux.dll on the simulated jacket while two client
// processes of the cross-process channel (one as the connection settings
// applet, one as the diagnostics program) listen: the session's callbacks
// reach both, the attach log and the statistics hold the session, and the
// clients' requests read them back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AttachHistory.h"
#include "ChanmuxModem.h"
#include "ProgramFolder.h"
#include "ClientLines.h"
#include "DeviceEvents.h"
#include "DeviceImpl.h"
#include "EventReceiver.h"
#include "HelperProcess.h"
#include "IpcCodes.h"
#include "IpcMessage.h"
#include "Library.h"
#include "LibraryChannel.h"
#include "Statistics.h"
#include "ConnectionList.h"
#include "GPRSConnection.h"
#include "hdk/RasLink.h"
#include "hdk/Device.h"
#include "win32/files.h"
#include "win32/locale.h"
#include "win32/ras.h"
#include "win32/registry.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// One client process and the lines it wrote, read on a thread of their own
// so that this thread can run the library's window loop meanwhile.
class Client {
 public:
  explicit Client(const std::vector<std::string>& args) : process_(args) {
    reader_ = std::thread([this] {
      while (!stop_) {
        std::string line = process_.readLine();
        if (line.empty()) {
          std::this_thread::sleep_for(10ms);
          continue;
        }
        std::lock_guard<std::mutex> guard(guard_);
        lines_.push_back(line);
      }
    });
  }
  ~Client() {
    if (!finished_) process_.kill();
    stop_ = true;
    reader_.join();
  }

  void send(const std::string& line) { process_.writeLine(line); }
  // Ends its input and waits for it to end: its exit code.
  int finish() {
    process_.closeInput();
    finished_ = true;
    return process_.wait();
  }

  // The lines that begin with `prefix`, in order.
  std::vector<std::string> lines(const std::string& prefix) {
    std::lock_guard<std::mutex> guard(guard_);
    std::vector<std::string> found;
    for (const auto& line : lines_) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }
  // The "callback" or "answer" lines so far: their code or result, and area.
  std::vector<std::pair<int, Bytes>> parsed(const std::string& prefix) {
    std::vector<std::pair<int, Bytes>> found;
    for (const auto& line : lines(prefix)) {
      auto w = words(line);
      found.emplace_back(std::stoi(w[1]), fromHex(w[2]));
    }
    return found;
  }
  std::vector<std::pair<int, Bytes>> callbacks() { return parsed("callback "); }
  std::vector<std::pair<int, Bytes>> answers() { return parsed("answer "); }
  bool took(int code) {
    for (const auto& [taken, data] : callbacks()) {
      if (taken == code) return true;
    }
    return false;
  }

 private:
  HelperProcess process_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  bool finished_ = false;
  std::mutex guard_;
  std::vector<std::string> lines_;
};

std::u16string text(IpcMessage& message) {
  const WCHAR* read = message.readText();
  return read ? std::u16string(read) : u"<none>";
}

SYSTEMTIME timeAt(const Bytes& bytes, size_t offset) {
  WORD fields[8];
  for (int i = 0; i < 8; ++i) {
    fields[i] = static_cast<WORD>(bytes[offset + 2 * i] | (bytes[offset + 2 * i + 1] << 8));
  }
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
}

// An entry's time as the handheld shows it.
std::u16string shown(const SYSTEMTIME& time) {
  WCHAR date[50] = {}, clock[50] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 50);
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, 50);
  return std::u16string(date) + u", " + clock;
}

DWORD registryTotal(const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\GPRS_GSM", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD value = 0, type = 0, size = sizeof value;
  RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return value;
}

class GprsSessionOnChanmux : public ::testing::Test {
 protected:
  ~GprsSessionOnChanmux() override {
    if (started_) GSM::exitLibrary();
    DeviceImpl::get()->shutdown();
    EventReceiver::get().destroy();
  }

  void start() {
    hdk::sim::ModemSettings settings = ChanmuxModem::unlockedSim();
    settings.registrationDelay = hdk::sim::Milliseconds(0);
    settings.simReadyDelay = hdk::sim::Milliseconds(0);
    modem_ = std::make_unique<ChanmuxModem>(settings);
    makeProgramFolder();
    ASSERT_TRUE(modem_->isReady());
    setLibraryChannels(nullptr, nullptr);
    ASSERT_TRUE(GSM::initLibrary().isOk());
    started_ = true;
    ASSERT_TRUE(pumpMessagesUntil([] { return GSM::device.getStatus() == DeviceImpl::Status::cRunning; }));
  }

  // A GPRS connection made by the connection settings applet's model.
  static void createConnection() {
    linkpanel::ConnectionList list;
    auto* gprs = dynamic_cast<linkpanel::GPRSConnection*>(list.Create(linkpanel::kGprsKind));
    ASSERT_NE(gprs, nullptr);
    gprs->SetApn(u"apn.provider.example");
    ASSERT_TRUE(gprs->Save());
    entryName_ = gprs->GetName();
  }

  static std::string readUntil(HANDLE port, const std::string& expected, std::chrono::seconds wait = 30s) {
    std::string read;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (read.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      DWORD n = 0;
      if (ReadFile(port, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        read.append(buffer, n);
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return read;
  }

  static inline std::u16string entryName_;
  std::unique_ptr<ChanmuxModem> modem_;
  DeviceEvents events;
  bool started_ = false;
};

TEST_F(GprsSessionOnChanmux, TheSessionReachesBothClientsTheLogAndTheStatistics) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(createConnection());
  Client applet({"as-applet", "listen 60000", "stdin"});
  Client diagnostics({"listen 60000", "stdin"});
  ASSERT_TRUE(pumpMessagesUntil([&] { return !applet.lines("status").empty() && !diagnostics.lines("status").empty(); }));
  ASSERT_EQ(applet.lines("status"), std::vector<std::string>{"status 0"});
  ASSERT_EQ(diagnostics.lines("status"), std::vector<std::string>{"status 0"});

  // The platform's dial-up networking dials the entry and sends its data
  // once the session counts.
  std::string payload;
  for (int i = 0; i < 40; ++i) payload += std::to_string(2000 + i) + ";";
  std::atomic<bool> sessionCounts{false}, dataDone{false}, hungUp{false};
  std::atomic<DWORD> dialResult{0xFFFFFFFFu};
  std::string echoed;
  std::thread dialUp([&] {
    RASDIALPARAMS params{};
    params.dwSize = sizeof params;
    entryName_.copy(params.szEntryName, RAS_MaxEntryName);
    HRASCONN call = nullptr;
    dialResult = RasDial(nullptr, nullptr, &params, 0, nullptr, &call);
    const HANDLE com = hdk::ras::connectionPort(call);
    if (com == INVALID_HANDLE_VALUE) {
      if (call) RasHangUp(call);
      dataDone = hungUp = true;
      return;
    }
    DWORD written = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!sessionCounts && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    WriteFile(com, payload.data(), static_cast<DWORD>(payload.size()), &written, nullptr);
    echoed = readUntil(com, payload.substr(payload.size() - 10), 10s);
    dataDone = true;
    while (!hungUp && std::chrono::steady_clock::now() < deadline + 30s) std::this_thread::sleep_for(20ms);
    RasHangUp(call);
  });

  // The statistics count from their first reading of the session on.
  bool counting = pumpMessagesUntil([&] { return applet.took(ipc::kCallbackStatistics); });
  sessionCounts = true;
  EXPECT_TRUE(counting);
  const auto size = static_cast<int>(payload.size());
  bool counted = pumpMessagesUntil([&] {
    return dataDone && GSM::Statistics::getInformation(GSM::Statistics::SessionTransmitted) >= size;
  });
  hungUp = true;
  EXPECT_TRUE(counted) << GSM::Statistics::getInformation(GSM::Statistics::SessionTransmitted);
  EXPECT_EQ(dialResult, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(echoed.empty());
  EXPECT_TRUE(pumpMessagesUntil([&] { return !GSM::Statistics::isDataConnectionActive(); }));
  dialUp.join();
  // The hang-up reaches the library from the driver after the dialler has
  // closed its port: the log's entry closes and the totals are stored then.
  EXPECT_TRUE(pumpMessagesUntil([] {
    std::ifstream in(hdk::objectStoreRoot() / "Windows" / "GPRSLog.log", std::ios::binary);
    const Bytes log{std::istreambuf_iterator<char>(in), {}};
    return log.size() == 264u + 34u && log[264 + 16] == 0 && registryTotal(u"DataTransmitted") != 0;
  }));
  EXPECT_TRUE(pumpMessagesUntil([&] { return applet.took(ipc::kCallbackAttachUpdated); }));

  const int sent = GSM::Statistics::getInformation(GSM::Statistics::SessionTransmitted);
  const int received = GSM::Statistics::getInformation(GSM::Statistics::SessionReceived);
  EXPECT_EQ(sent, size) << "the payload on the GPRS channel, nothing else";
  // Its echo, as much of it as the simulated line brought back on a loaded
  // machine.
  EXPECT_GT(received, 0);
  EXPECT_LE(received, 2 * size);

  // The records: one closed GPRS session in the attach log, the totals in the
  // registry.
  std::ifstream in(hdk::objectStoreRoot() / "Windows" / "GPRSLog.log", std::ios::binary);
  const Bytes log{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(log.size(), 264u + 34u);
  EXPECT_EQ(log[260], 1) << "one entry";
  EXPECT_EQ(log[264 + 16], 0) << "closed";
  EXPECT_EQ(log[264 + 33], 1) << "a GPRS session";
  const SYSTEMTIME attached = timeAt(log, 264);
  const SYSTEMTIME detached = timeAt(log, 264 + 17);
  EXPECT_EQ(registryTotal(u"DataTransmitted"), static_cast<DWORD>(sent));
  EXPECT_EQ(registryTotal(u"DataReceived"), static_cast<DWORD>(received));

  // The applet reads the log and the statistics back; the diagnostics
  // program asks for the device and is refused the device settings.
  for (const char* line : {"request 2000 4 0", "request 2000 4 1 0", "request 2000 5 0 5", "request 2000 5 0 6",
                           "request 2000 5 0 0", "request 2000 6 5"}) {
    applet.send(line);
  }
  diagnostics.send("request 2000 2");
  diagnostics.send("request 2000 6 5");
  ASSERT_TRUE(pumpMessagesUntil([&] { return applet.answers().size() == 6 && diagnostics.answers().size() == 2; }));
  auto answers = applet.answers();
  for (const auto& [result, area] : answers) EXPECT_EQ(result, ipc::kIpcOk);
  EXPECT_EQ(IpcMessage(answers[0].second.data(), 0).readInt(), 1) << "one entry";
  IpcMessage entry(answers[1].second.data(), 0);
  EXPECT_EQ(entry.readInt(), 1);
  EXPECT_EQ(text(entry), shown(attached));
  EXPECT_EQ(text(entry), shown(detached));
  text(entry);  // the duration's text
  EXPECT_GE(entry.readInt(), 1) << "seconds: the session waited for a statistics reading";
  EXPECT_EQ(entry.readInt(), 1) << "GPRS";
  EXPECT_EQ(IpcMessage(answers[2].second.data(), 0).readInt(), sent);
  EXPECT_EQ(IpcMessage(answers[3].second.data(), 0).readInt(), received);
  EXPECT_EQ(IpcMessage(answers[4].second.data(), 0).readInt(), sent) << "the totals started at zero";
  EXPECT_EQ(IpcMessage(answers[5].second.data(), 0).readInt(), 0) << "no data session any more";

  auto asked = diagnostics.answers();
  EXPECT_EQ(asked[0].first, ipc::kIpcOk);
  IpcMessage snapshot(asked[0].second.data(), 0);
  snapshot.readInt();  // signal
  snapshot.readInt();  // bit error rate
  snapshot.readInt();  // battery
  EXPECT_EQ(snapshot.readInt(), GSM::device.getNetStatus(GSM::Device::cGsm));
  EXPECT_EQ(asked[1].first, ipc::kIpcDenied);

  // The library leaves: both hear it, acknowledge and end.
  GSM::exitLibrary();
  started_ = false;
  for (Client* client : {&applet, &diagnostics}) {
    ASSERT_TRUE(pumpMessagesUntil([&] { return !client->lines("listened").empty(); }));
    EXPECT_EQ(client->lines("listened"), std::vector<std::string>{"listened 0"});
    EXPECT_EQ(client->finish(), 0);

    // The session's callbacks in order (repeated statistics as one): its
    // entry added, counted, closed, then the library's end. Both clients
    // take every one.
    std::vector<int> session;
    for (const auto& [code, data] : client->callbacks()) {
      if (code == ipc::kCallbackNewAttach || code == ipc::kCallbackAttachUpdated) {
        EXPECT_EQ(IpcMessage(const_cast<uint8_t*>(data.data()), code).readInt(), 0) << "the first entry";
      }
      if (code == ipc::kCallbackNewAttach || code == ipc::kCallbackAttachUpdated || code == ipc::kCallbackClosing) {
        session.push_back(code);
      } else if (code == ipc::kCallbackStatistics && (session.empty() || session.back() != code)) {
        session.push_back(code);
      }
    }
    // The statistics' last reading of the session follows its close.
    EXPECT_EQ(session, (std::vector<int>{ipc::kCallbackNewAttach, ipc::kCallbackStatistics,
                                         ipc::kCallbackAttachUpdated, ipc::kCallbackStatistics,
                                         ipc::kCallbackClosing}))
        << ::testing::PrintToString(client->lines("callback"));
  }
}

}  // namespace
