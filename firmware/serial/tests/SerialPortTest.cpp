// The serial-port class on the jacket's port under the platform's serial driver.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "FlashBench.h"
#include "SerialPort.h"
#include "hdk/FileFaults.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace firmware::testing {
namespace {

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.ready()); }
  // The bench's clock runs four times real time: two minutes on it are
  // half a minute of a loaded machine's.
  static constexpr DWORD kAnswerLimitMs = 120000;

  // Reads the modem's answer until it ends with `end`.
  bool answered(const std::string& end) {
    std::string answer;
    BYTE byte = 0;
    while (port.ReadByteWait(&byte, kAnswerLimitMs)) {
      answer += char(byte);
      if (answer.size() >= end.size() && answer.compare(answer.size() - end.size(), end.size(), end) == 0) return true;
    }
    return false;
  }
  // Waits until `count` bytes of the modem's answer are in the port's queue.
  bool queued(DWORD count) {
    const DWORD start = GetTickCount();
    for (;;) {
      DWORD inQueue = 0;
      if (!port.GetInQueue(&inQueue)) return false;
      if (inQueue >= count) return true;
      if (GetTickCount() - start > kAnswerLimitMs) return false;
      Sleep(10);
    }
  }

  FlashBench bench{Route::SerialDriver};
  CSerialPort port;
};

TEST_F(SerialPortTest, EveryOperationOfAClosedPortFails) {
  BYTE byte = 0;
  DWORD count = 0;
  DCB dcb{};
  char line[8];
  struct Case {
    const char* name;
    std::function<BOOL()> call;
  } cases[] = {
      {"SetBaudRate", [&] { return port.SetBaudRate(9600); }},
      {"EscapeFunction", [&] { return port.EscapeFunction(SETDTR); }},
      {"Purge", [&] { return port.Purge(PURGE_RXCLEAR); }},
      {"ClearErrors", [&] { return port.ClearErrors(); }},
      {"GetInQueue", [&] { return port.GetInQueue(&count); }},
      {"ReadByte", [&] { return port.ReadByte(&byte); }},
      {"ReadByteWait", [&] { return port.ReadByteWait(&byte, 100); }},
      {"WriteByte", [&] { return port.WriteByte(1); }},
      {"GetState", [&] { return port.GetState(&dcb); }},
      {"SetState", [&] { return port.SetState(&dcb); }},
      {"ReadLine", [&] { return port.ReadLine(line, 7, &count); }},
      {"WriteText", [&] { return port.WriteText("AT\r"); }},
  };
  ASSERT_TRUE(port.Open(4));
  ASSERT_TRUE(port.Close());
  EXPECT_TRUE(port.Close());  // closing a closed port succeeds
  EXPECT_TRUE(port.IsClosed());
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << c.name;
  }
  // A missing pointer is refused before the closed port.
  EXPECT_FALSE(port.ReadByte(nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(SerialPortTest, OpeningAnOpenPortClosesItFirst) {
  ASSERT_TRUE(port.Open(4));
  // The platform's driver lets one owner at a time in: the second open only
  // succeeds because the first handle was closed.
  EXPECT_TRUE(port.Open(4)) << GetLastError();
  EXPECT_FALSE(port.Open(9));
  EXPECT_TRUE(port.IsClosed());
}

// Every wait of the tools is a loop of reads that return at once, whatever
// time-outs the port's driver starts with: a driver's blocking default would
// hold a read for ever, and this platform's (250/10/100 ms) would stretch
// every poll.
TEST_F(SerialPortTest, BothOpensMakeTheReadsReturnAtOnce) {
  for (const auto& open : {std::function<BOOL()>([&] { return port.Open(4); }),
                           std::function<BOOL()>([&] { return port.OpenDevice(u"COM4:"); })}) {
    ASSERT_TRUE(open());
    COMMTIMEOUTS timeouts{1, 1, 1, 1, 1};
    ASSERT_TRUE(GetCommTimeouts(port.handle(), &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
    ASSERT_TRUE(port.Close());
  }
}

TEST_F(SerialPortTest, WaitingOnASilentLineEndsAfterItsTime) {
  ASSERT_TRUE(port.Open(4));
  BYTE byte = 0;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(port.ReadByteWait(&byte, 1000));
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(GetLastError(), DWORD(ERROR_HANDLE_EOF));
  EXPECT_GT(elapsed, 1000u);
}

TEST_F(SerialPortTest, LinesOfTheModemWithTheTextOperations) {
  ASSERT_TRUE(port.Open(4));
  ASSERT_TRUE(port.WriteText("ATE0\r\n"));
  ASSERT_TRUE(answered("OK\r\n"));
  ASSERT_TRUE(port.Purge(PURGE_RXCLEAR));
  ASSERT_TRUE(port.WriteText("AT_QSBM?\r\n"));
  ASSERT_TRUE(queued(sizeof "\r\n_QSBM: 4\r\n\r\nOK\r\n" - 1));
  char line[128];
  DWORD count = 0;
  ASSERT_TRUE(port.ReadLine(line, 127, &count)) << GetLastError();
  EXPECT_STREQ(line, "_QSBM: 4");
  EXPECT_EQ(count, 8u);
  // "OK" is next; a limit of one leaves it unread in part.
  EXPECT_FALSE(port.ReadLine(line, 1, &count));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(line, "O");
}

// A write the line takes only in part is a failed write: the modem got a
// command (or a frame) cut short.
TEST_F(SerialPortTest, AWriteCutShortFails) {
  ASSERT_TRUE(port.Open(4));
  hdk::files::shortenNthDeviceWrite(1);
  EXPECT_FALSE(port.WriteText("ATE0\r\n"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_FAULT));
  hdk::files::clearFaults();
  EXPECT_TRUE(port.WriteText("ATE0\r\n"));
}

}  // namespace
}  // namespace firmware::testing
