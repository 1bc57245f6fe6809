// Chanmux.dll through the device manager on the simulated jacket: the ports,
// their control codes, the trace and the dial-up port.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "ChanmuxDriverFixture.h"
#include "hdk/Device.h"
#include "hdk/SoundLog.h"
#include "win32/modules.h"
#include "win32/sound.h"

namespace chanmux {
namespace {

using namespace std::chrono_literals;

// A trace asked for but impossible to write stops the start: the driver
// beeps, once in the multiplexer's start and once in the dial-up port's.
TEST(ChanmuxStartTest, AnUnwritableTraceFileStopsTheStartWithBeeps) {
  hdk::testing::TempDevice device;
  hdk::sound::clearPlayedSounds();
  testing::ChanmuxHost host(testing::ChanmuxHost::unlockedSim(), nullptr, [] {
    testing::setMachineDword(u"LogMUX", u"Mask", 8);
    std::filesystem::create_directories(hdk::deviceDirectory() / "fs" / "My Documents" / "DbgLog.txt");
  });
  EXPECT_FALSE(host.isReady());
  EXPECT_EQ(CreateFileW(u"HDX2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  const hdk::sound::PlayedSound beep{hdk::sound::PlayedSound::Beep, u"", MB_ICONEXCLAMATION, 0, 0};
  std::vector<hdk::sound::PlayedSound> beeps;
  for (auto sound : hdk::sound::playedSounds()) {
    sound.volume = 0;
    beeps.push_back(sound);
  }
  EXPECT_EQ(beeps, (std::vector<hdk::sound::PlayedSound>{beep, beep}));
}

TEST_F(ChanmuxDriverTest, StartsEveryPortAndSignalsCompletion) {
  HANDLE complete = CreateEventW(nullptr, TRUE, FALSE, u"hdkMuxDriverInitialisationComplete");
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(WaitForSingleObject(complete, 0), WAIT_OBJECT_0);
  CloseHandle(complete);
  EXPECT_NE(open(u"HDX1:"), INVALID_HANDLE_VALUE);
  EXPECT_NE(open(u"HDX2:"), INVALID_HANDLE_VALUE);
  EXPECT_NE(open(u"MPX1:"), INVALID_HANDLE_VALUE);
}

// The driver frees its ports' open records when it is unloaded; handles
// that outlive it fail and close without reaching it.
TEST_F(ChanmuxDriverTest, PortHandlesOutlivingTheDriverFailAndClose) {
  HANDLE hdx1 = CreateFileW(u"HDX1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE hdx2 = CreateFileW(u"HDX2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE mpx = CreateFileW(u"MPX1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hdx1, INVALID_HANDLE_VALUE);
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  ASSERT_NE(mpx, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  ASSERT_TRUE(host_->deactivate());

  DWORD n = 0;
  EXPECT_FALSE(WriteFile(hdx2, "AT\r", 3, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  uint32_t code = 0;
  EXPECT_FALSE(control(mpx, IOCTL_COM_IS_GPRS_ACTIVE, nullptr, 0, &code, sizeof code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
  for (HANDLE port : {hdx1, hdx2, mpx}) EXPECT_TRUE(CloseHandle(port));
  EXPECT_EQ(CreateFileW(u"HDX2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(ChanmuxDriverTest, CommandOnHdx2AndRingOnHdx1ThroughTheMultiplexer) {
  HANDLE hdx1 = open(u"HDX1:");
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx1, INVALID_HANDLE_VALUE);
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  for (int dlci : {0, 1, 9, 17, 41, 49})
    EXPECT_TRUE(jacket_->withModem([dlci](hdk::sim::Modem& modem) { return modem.isOpen(dlci); })) << dlci;

  writeText(hdx2, "AT\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("\r\nOK\r\n"), std::string::npos);

  // An unsolicited result comes on HDX1: while HDX2: runs a command.
  writeText(hdx2, "AT+CREG?\r");
  // The call rings once the modem has registered with the network.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (!jacket_->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+15550177").has_value(); }) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(readUntil(hdx1, "RING").find("RING"), std::string::npos);
  const std::string answer = readUntil(hdx2, "OK\r\n");
  EXPECT_NE(answer.find("+CREG:"), std::string::npos);
  EXPECT_EQ(answer.find("RING"), std::string::npos);
}

// The modem took a +CMUX whose OK the handheld never saw: the start's own
// +CMUX goes unanswered by a modem that multiplexes already, and RadioCore's
// second try closes that multiplexer down and starts it again.
TEST_F(ChanmuxDriverTest, TheSecondTryAfterAnUnansweredCmuxStartsTheMultiplexer) {
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  jacket_->withModem([](hdk::sim::Modem& modem) { modem.write("AT+CMUX=0\r"); });
  ASSERT_TRUE(jacket_->withModem([](hdk::sim::Modem& modem) { return modem.multiplexed(); }));
  ASSERT_TRUE(control(hdx2, IOCTL_MPX_MODEM_RESTART));
  EXPECT_FALSE(control(hdx2, IOCTL_MPX_ENABLE));
  startMultiplexer(hdx2);
  for (int dlci : {0, 1, 9, 17})
    EXPECT_TRUE(jacket_->withModem([dlci](hdk::sim::Modem& modem) { return modem.isOpen(dlci); })) << dlci;
  writeText(hdx2, "AT\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("\r\nOK\r\n"), std::string::npos);
}

// A process that ends without closing its port: the platform tells the port,
// closes the handle, and the access it held is free again.
TEST_F(ChanmuxDriverTest, AccessHeldByAProcessThatEndsIsReleased) {
  server_ = std::make_unique<hdk::devices::DeviceServer>(hdk::devices::DeviceManager::host());
  ASSERT_TRUE(server_->start());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    execl(CHANMUX_CLIENT_PATH, CHANMUX_CLIENT_PATH, "hold", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string line;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  ASSERT_EQ(line, "opened");
  EXPECT_EQ(CreateFileW(u"HDX2:", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 12u);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  HANDLE hdx2 = INVALID_HANDLE_VALUE;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while ((hdx2 = open(u"HDX2:")) == INVALID_HANDLE_VALUE && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_NE(hdx2, INVALID_HANDLE_VALUE);
}

TEST_F(ChanmuxDriverTest, ExecuteAtAndBufferChecksOnTheControlCodes) {
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  const char16_t command[] = u"AT\r";
  uint8_t result = 0xFF;
  ASSERT_TRUE(control(hdx2, IOCTL_COM_EXECUTE_AT, command, sizeof command, &result, 1));
  EXPECT_EQ(result, 1);  // OK

  uint32_t counts[4] = {1, 1, 1, 1};
  EXPECT_FALSE(control(hdx2, IOCTL_COM_GET_DATA_COUNTS, nullptr, 0, counts, 12));
  ASSERT_TRUE(control(hdx2, IOCTL_COM_GET_DATA_COUNTS, nullptr, 0, counts, sizeof counts));
  EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 0u);

  const uint8_t badChannel = 3;
  EXPECT_FALSE(control(hdx2, IOCTL_COM_CHANNEL_SELECT, &badChannel, 1));
  const uint32_t twoDlcis[2] = {9, 9};
  EXPECT_FALSE(control(hdx2, IOCTL_MPX_SET_DLCI, twoDlcis, sizeof twoDlcis));
  EXPECT_FALSE(control(hdx2, muxControlCode(23)));

  // A virtual channel has no UART properties to give: the call fails and
  // reports nothing written, rather than 64 bytes it never filled.
  uint8_t properties[64] = {};
  DWORD returned = 99;
  EXPECT_FALSE(DeviceIoControl(hdx2, IOCTL_SERIAL_GET_PROPERTIES, nullptr, 0, properties, sizeof properties, &returned,
                               nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));  // the HDX port's failed pass-through
  EXPECT_NE(returned, sizeof properties);
}

// Before the multiplexer runs, a port's serial codes are the parent port's:
// the modem status and the line status are the UART's.
TEST_F(ChanmuxDriverTest, SerialCodesReachTheLineBeforeTheMultiplexerRuns) {
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  DWORD status = 0;
  ASSERT_TRUE(GetCommModemStatus(hdx2, &status)) << GetLastError();
  EXPECT_EQ(status & (MS_CTS_ON | MS_DSR_ON), static_cast<DWORD>(MS_CTS_ON | MS_DSR_ON));
  SERIAL_DEV_STATUS line{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(hdx2, IOCTL_SERIAL_GET_COMMSTATUS, nullptr, 0, &line, sizeof line, &returned, nullptr));
  EXPECT_EQ(returned, sizeof line);
  // Once the channels are up, the handle's own modem status (from the modem's MSC) answers.
  startMultiplexer(hdx2);
  ASSERT_TRUE(GetCommModemStatus(hdx2, &status));
  EXPECT_NE(status & MS_CTS_ON, 0u);
}

TEST_F(ChanmuxDriverTest, CommWaitReportsReceivedDataAndRefusesAZeroMask) {
  HANDLE mpx = open(u"MPX1:");
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(mpx, INVALID_HANDLE_VALUE);
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);

  DWORD events = 0xFFFF;
  ASSERT_TRUE(SetCommMask(mpx, 0));
  EXPECT_FALSE(WaitCommEvent(mpx, &events, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  ASSERT_TRUE(SetCommMask(hdx2, EV_RXCHAR));
  writeText(hdx2, "AT\r");
  events = 0;
  ASSERT_TRUE(WaitCommEvent(hdx2, &events, nullptr));
  EXPECT_EQ(events, static_cast<DWORD>(EV_RXCHAR));
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("OK"), std::string::npos);
}

// A reader that asks for its reads to wait for a first octet is handed the
// answer as it comes, by the read it made before the answer was there.
TEST_F(ChanmuxDriverTest, AReadWaitsForAFirstOctetWhenItsTimeOutsSaySo) {
  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);

  char buffer[64];
  DWORD n = 0;
  ASSERT_TRUE(
      testing::readsWaitForAFirstOctet(hdx2, static_cast<DWORD>(std::chrono::milliseconds(kAnswerWait).count())));
  writeText(hdx2, "AT\r");
  ASSERT_TRUE(ReadFile(hdx2, buffer, sizeof buffer, &n, nullptr));
  EXPECT_GT(n, 0u);
  EXPECT_NE((std::string(buffer, n) + readUntil(hdx2, "OK\r\n")).find("OK\r\n"), std::string::npos);
}

class ChanmuxTracingTest : public ChanmuxDriverTest {
 protected:
  void beforeActivation() override {
    testing::setMachineDword(u"LogMUX", u"Mask", 0x1000000D);  // information, errors, read dump, HDX data
  }

  // What the trace shows of a port's reads of one octet each.
  static std::string tracedReadOctets(const std::string& trace) {
    static constexpr std::string_view kExit = "-HDX_Read, returning ";
    std::string octets;
    for (size_t at = trace.find("+HDX_Read("); at != std::string::npos; at = trace.find("+HDX_Read(", at + 1)) {
      const size_t lineEnd = trace.find("\r\n", at);
      const size_t exit = trace.find(kExit, lineEnd);
      if (lineEnd == std::string::npos || exit == std::string::npos) break;
      if (trace.compare(exit + kExit.size(), 3, "1\r\n") == 0) octets += trace[lineEnd + 2];
    }
    return octets;
  }

  static std::string traceText() {
    HANDLE file = CreateFileW(u"\\My Documents\\DbgLog.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text(65536, '\0');
    DWORD n = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(file);
    text.resize(n);
    return text;
  }
};

TEST_F(ChanmuxTracingTest, TheLogMuxMaskWritesTheTraceFile) {
  EXPECT_NE(traceText().find("-MPX_Init: GSM 07.10 v7.1.0 TE-MS Multiplexor initialized"), std::string::npos);

  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  writeText(hdx2, "AT+CPIN=\"1234\"\r");
  // The modem's echo, read an octet at a time: no read shows the PIN, nor
  // does the dump of the frames that carried it.
  const std::string echo = readUntil(hdx2, "\r\n", 1);
  ASSERT_EQ(echo.rfind("AT+CPIN=\"1234\"\r", 0), 0u) << echo;
  const std::string text = traceText();
  EXPECT_NE(text.find("AT+CPIN=\"****\"\r"), std::string::npos) << text;
  // Quoted, as it went out: the trace's time stamps and counters may hold
  // the four digits by chance.
  EXPECT_EQ(text.find("\"1234\""), std::string::npos) << text;
  EXPECT_EQ(tracedReadOctets(text), "AT+CPIN=\"****\"\r\r\n");
  EXPECT_EQ(text.find("31 32 33 34"), std::string::npos) << text;
}

// RadioCore is another process: the ports are reached through the device
// manager's socket, and the answers come back across it.
TEST_F(ChanmuxDriverTest, SecondProcessGetsOkOnHdx2AndRingOnHdx1) {
  server_ = std::make_unique<hdk::devices::DeviceServer>(hdk::devices::DeviceManager::host());
  ASSERT_TRUE(server_->start());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    execl(CHANMUX_CLIENT_PATH, CHANMUX_CLIENT_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  auto readLine = [&] {
    std::string text;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') text += c;
    return text;
  };
  EXPECT_EQ(readLine(), "OK");
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (!jacket_->withModem([](hdk::sim::Modem& modem) { return modem.incomingCall("+15550177").has_value(); }) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(readLine(), "RING");
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// RadioCore's COM-port monitor answers the gate; without an answer the open fails.
TEST_F(ChanmuxDriverTest, DialUpPortOpensOnlyThroughThePinGate) {
  HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
  HANDLE failure = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_FAILURE");
  ASSERT_TRUE(gate && success && failure);
  std::atomic<bool> grant{false};
  std::thread monitor([&] {
    for (int i = 0; i < 2; ++i)
      if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(grant ? success : failure);
  });
  EXPECT_EQ(open(u"COM5:"), INVALID_HANDLE_VALUE);
  grant = true;
  EXPECT_NE(open(u"COM5:", 0), INVALID_HANDLE_VALUE);
  monitor.join();
  for (HANDLE event : {gate, success, failure}) CloseHandle(event);
}

}  // namespace
}  // namespace chanmux

namespace chanmux {
namespace {

// The dial-up stack's own AT lines go through the COM port's AT channel. An
// open that was used before the channels were up stays invalid until it is
// closed; a new open works.
TEST_F(ChanmuxDriverTest, DialUpPortCarriesCommandsOnItsOwnChannel) {
  HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, u"EV_COM_PORT_OPEN");
  HANDLE success = CreateEventW(nullptr, FALSE, FALSE, u"EV_AUTH_SUCCESS");
  ASSERT_TRUE(gate && success);
  std::thread monitor([&] {
    for (int i = 0; i < 2; ++i)
      if (WaitForSingleObject(gate, 30000) == WAIT_OBJECT_0) SetEvent(success);
  });
  HANDLE early = CreateFileW(u"COM5:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(early, INVALID_HANDLE_VALUE);
  char buffer[16];
  DWORD n = 0;
  EXPECT_FALSE(ReadFile(early, buffer, sizeof buffer, &n, nullptr));

  HANDLE hdx2 = open(u"HDX2:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  startMultiplexer(hdx2);
  EXPECT_FALSE(ReadFile(early, buffer, sizeof buffer, &n, nullptr));
  CloseHandle(early);

  HANDLE com = open(u"COM5:");
  monitor.join();
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  writeText(com, "AT+CGMI\r");
  EXPECT_NE(readUntil(com, "OK\r\n").find("Velmor"), std::string::npos);
  for (HANDLE event : {gate, success}) CloseHandle(event);
}

// A GPRS dial of the dial-up stack finds its entry through prv.dat and the
// entry's HDDevCfg on the handheld, and sets the context up with its APN.
TEST_F(ChanmuxDriverTest, GprsDialSetsTheEntrysContextUp) {
  const std::string dial = createGprsEntry(u"apn.provider.example");
  ASSERT_FALSE(dial.empty());

  HANDLE hdx2, com;
  openDialUpPort(hdx2, com);
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  ASSERT_NE(com, INVALID_HANDLE_VALUE);

  writeText(com, dial);
  EXPECT_NE(readUntil(com, "CONNECT").find("CONNECT"), std::string::npos);
  writeText(hdx2, "AT+CGDCONT?\r");
  EXPECT_NE(readUntil(hdx2, "OK\r\n").find("apn.provider.example"), std::string::npos);
}

// A reader of the dial-up port that pauses while the modem keeps sending:
// what its channel's buffer cannot take must be held back by flow control,
// never dropped, even while a long write of its own holds the line. The line
// runs in real time, as a person's handheld does.
class RealTimeChanmuxTest : public ChanmuxDriverTest {
 protected:
  void SetUp() override {
    host_ = std::make_unique<testing::ChanmuxHost>(testing::ChanmuxHost::unlockedSim(1), &realTime_);
    ASSERT_TRUE(host_->isReady()) << GetLastError();
    jacket_ = &host_->jacket();
  }
  hdk::sim::SteadyClock realTime_;
};

TEST_F(RealTimeChanmuxTest, AReaderThatPausesLosesNothingOfAnEchoedStream) {
  const std::string dial = createGprsEntry(u"apn.provider.example");
  ASSERT_FALSE(dial.empty());
  HANDLE hdx2, com;
  openDialUpPort(hdx2, com);
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  ASSERT_NE(com, INVALID_HANDLE_VALUE);
  writeText(com, dial);
  ASSERT_NE(readUntil(com, "CONNECT").find("CONNECT"), std::string::npos);
  DWORD status = 0;
  const auto carrierDeadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (GetCommModemStatus(com, &status) && !(status & MS_RLSD_ON) &&
         std::chrono::steady_clock::now() < carrierDeadline)
    std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(status & MS_RLSD_ON);

  // Two writes, the second long enough that the echo of it alone overfills
  // what the first left of the channel's buffer; nothing is read meanwhile.
  std::string sent;
  for (int i = 0; i < 3000 + 2500; ++i) sent += static_cast<char>(i * 131 + 7);
  writeText(com, sent.substr(0, 3000));
  writeText(com, sent.substr(3000));
  std::string echoed;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (echoed.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
    char buffer[1024];
    DWORD n = 0;
    if (ReadFile(com, buffer, sizeof buffer, &n, nullptr) && n > 0) echoed.append(buffer, n);
    else std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(echoed.size(), sent.size());
  EXPECT_TRUE(echoed == sent);
}

// RadioCore's driver thread lives in the critical-error query; a code wakes
// it, and so does the cancel.
TEST_F(ChanmuxDriverTest, CriticalErrorQueryWaitsForACodeOrTheCancel) {
  HANDLE hdx2 = open(u"HDX2:");
  HANDLE mpx = open(u"MPX1:");
  ASSERT_NE(hdx2, INVALID_HANDLE_VALUE);
  ASSERT_NE(mpx, INVALID_HANDLE_VALUE);
  std::atomic<uint32_t> codes[2] = {0xFF, 0xFF};
  std::thread driverThread([&] {
    for (auto& code : codes) {
      uint32_t value = 0xFF;
      control(hdx2, IOCTL_COM_CRITICAL_ERROR_QUERY, nullptr, 0, &value, sizeof value);
      code = value;
    }
  });
  const uint8_t atChannel = 0;
  ASSERT_TRUE(control(mpx, IOCTL_COM_CHANNEL_SELECT, &atChannel, 1));  // the end of a GPRS session
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (codes[0] == 0xFF && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(control(mpx, IOCTL_COM_CANCEL_CRITICAL_ERROR_QUERY));
  driverThread.join();
  EXPECT_EQ(codes[0], 8u);
  EXPECT_EQ(codes[1], 0u);
}

}  // namespace
}  // namespace chanmux
