#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/uart/Clock.h"
#include "sim/uart/LoopbackPeer.h"
#include "sim/uart/Uart16550.h"
#include "sim/uart/Uart16550Registers.h"

using namespace hdk::sim;
using namespace hdk::sim::uart16550;
using namespace std::chrono_literals;

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A UART on a hand-stepped clock with a far end plugged in, programmed the way
// a serial driver brings the port up.
class UartTest : public ::testing::Test {
 protected:
  UartTest() {
    uart.connect(&peer);
    uart.setInterruptLine([this](bool asserted) { irq.push_back(asserted); });
  }

  void program(uint16_t divisor, uint8_t lcr = 0x03) {
    uart.write(LCR, LCR_DLAB);
    uart.write(DLL, divisor & 0xFF);
    uart.write(DLM, divisor >> 8);
    uart.write(LCR, lcr);
  }
  // 8N1 at 115200 baud: 10 bits of 1/115200 s.
  static constexpr auto kChar115200 = std::chrono::nanoseconds(86'806);

  void sendFromPeer(const std::string& text) { peer.send(bytes(text)); }
  std::string drainReceiver() {
    std::string text;
    while (uart.read(LSR) & LSR_DR) text += char(uart.read(RBR));
    return text;
  }

  ManualClock clock;
  LoopbackPeer peer;  // outlives the UART it is plugged into
  Uart16550 uart{clock};
  std::vector<bool> irq;
};

TEST_F(UartTest, TransmitsAtTheProgrammedRate) {
  struct Case {
    uint16_t divisor;
    uint8_t lcr;
    double bitsPerCharacter;
    double baud;
  };
  // Bits per character: start, data, parity, stop (1.5 with five data bits).
  const Case cases[] = {
      {12, 0x03, 10, 9600},      // 8N1
      {1, 0x03, 10, 115200},     // 8N1
      {96, 0x1E, 11, 1200},      // 7E2
      {2307, 0x04, 7.5, 115200.0 / 2307},  // 5N1.5 at 50 baud as drivers round it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisor);
    LoopbackPeer far;
    uart.connect(&far);
    program(c.divisor, c.lcr);
    uart.write(FCR, 0x07);
    auto character = std::chrono::nanoseconds(int64_t(c.bitsPerCharacter / c.baud * 1e9));
    for (uint8_t b : bytes("AT\r")) uart.write(THR, b);

    clock.advance(character - 2us);
    EXPECT_TRUE(far.received().empty());
    EXPECT_EQ(uart.read(LSR) & (LSR_THRE | LSR_TEMT), 0);
    clock.advance(4us);
    EXPECT_EQ(far.received(), bytes("A"));
    clock.advance(2 * character - 4us);
    EXPECT_EQ(far.received(), bytes("AT"));
    EXPECT_EQ(uart.read(LSR) & (LSR_THRE | LSR_TEMT), LSR_THRE);  // last octet still shifting
    clock.advance(4us);
    EXPECT_EQ(far.received(), bytes("AT\r"));
    EXPECT_EQ(uart.read(LSR) & (LSR_THRE | LSR_TEMT), LSR_THRE | LSR_TEMT);
    uart.connect(nullptr);
  }
}

TEST_F(UartTest, ThreInterruptWhenTheFifoDrainsAndOnEnablingWithFifoEmpty) {
  program(1);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_OUT2);
  uart.write(IER, IER_ERBFI | IER_ELSI | IER_EDSSI);

  // Enabling ETBEI with the holding register already empty raises THRE at once.
  uart.write(IER, 0x0F);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_THRE);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);  // acknowledged by the read
  EXPECT_EQ(irq, (std::vector<bool>{true, false}));

  for (int i = 0; i < 16; ++i) uart.write(THR, uint8_t('a' + i));
  // One octet goes straight to the shift register; THRE comes when the last
  // of the other fifteen leaves the FIFO.
  clock.advance(15 * kChar115200 - 1us);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);
  clock.advance(2us);
  EXPECT_EQ(irq.back(), true);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_THRE);
  EXPECT_EQ(irq.back(), false);
  clock.advance(kChar115200);
  EXPECT_EQ(peer.received().size(), 16u);
}

TEST_F(UartTest, Out2GatesTheInterruptLine) {
  program(1);
  uart.write(IER, IER_ETBEI);
  EXPECT_EQ(uart.read(IIR) & 0x0F, IIR_THRE);  // pending in IIR all the same
  EXPECT_TRUE(irq.empty());
  uart.write(IER, 0);
  uart.write(IER, IER_ETBEI);
  uart.write(MCR, MCR_OUT2);
  EXPECT_EQ(irq, std::vector<bool>{true});
  uart.write(MCR, 0);
  EXPECT_EQ(irq, (std::vector<bool>{true, false}));
}

TEST_F(UartTest, ReceivedDataInterruptAtEachTriggerLevel) {
  program(1);
  uart.write(MCR, MCR_OUT2 | MCR_RTS);
  uart.write(IER, IER_ERBFI);
  const std::pair<uint8_t, int> cases[] = {{0x07, 1}, {0x47, 4}, {0x87, 8}, {0xC7, 14}};
  for (auto [fcr, trigger] : cases) {
    SCOPED_TRACE(trigger);
    uart.write(FCR, fcr);
    sendFromPeer(std::string(trigger, 'x'));
    clock.advance((trigger - 1) * kChar115200 + 1us);
    if (trigger > 1) {
      EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);
    }
    clock.advance(kChar115200);
    EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_RECEIVED_DATA);
    EXPECT_TRUE(uart.interruptAsserted());
    EXPECT_EQ(drainReceiver(), std::string(trigger, 'x'));
    EXPECT_FALSE(uart.interruptAsserted());
  }
}

TEST_F(UartTest, CharacterTimeoutAfterFourIdleCharacterTimes) {
  program(1);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_OUT2 | MCR_RTS);
  uart.write(IER, IER_ERBFI);
  sendFromPeer("OK\r");
  clock.advance(3 * kChar115200 + 1us);
  clock.advance(4 * kChar115200 - 2us);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);  // below trigger 8, not yet idle long enough
  clock.advance(2us);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_CHARACTER_TIMEOUT);
  EXPECT_TRUE(uart.interruptAsserted());

  // Reading a character restarts the timer.
  EXPECT_EQ(uart.read(RBR), 'O');
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);
  clock.advance(4 * kChar115200 + 1us);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_CHARACTER_TIMEOUT);
  EXPECT_EQ(drainReceiver(), "K\r");
  clock.advance(10 * kChar115200);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);
  EXPECT_FALSE(uart.interruptAsserted());
}

TEST_F(UartTest, ADriverTakingReceiveInterruptsLosesNothingWhenItAnswersLate) {
  program(1);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_RTS | MCR_OUT2);
  uart.write(IER, IER_ERBFI | IER_ELSI);
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  sendFromPeer(text);
  std::string heard;
  for (int round = 0; round < 10 && heard.size() < text.size(); ++round) {
    clock.advance(40 * kChar115200);  // far longer than the FIFO lasts
    EXPECT_EQ(uart.read(LSR) & LSR_OE, 0) << "round " << round;
    heard += drainReceiver();
  }
  EXPECT_EQ(heard, text);

  // Masked, the same lateness overruns the FIFO as on the real part.
  uart.write(IER, 0);
  sendFromPeer(std::string(17, 'z'));
  clock.advance(17 * kChar115200 + 1us);
  EXPECT_EQ(uart.read(LSR) & LSR_OE, LSR_OE);
  EXPECT_EQ(drainReceiver(), std::string(16, 'z'));
}

// A host thread that answers late costs the line no time: the characters go
// and come at the times they were due, in both directions, as far back as the
// lateness the line absorbs; past that the line pauses and loses nothing.
TEST_F(UartTest, ALateAnswerCostsTheLineNoTime) {
  program(1);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_RTS | MCR_OUT2);
  uart.write(IER, 0x0F);
  // A serial driver's answer: THRE masked while it fills the FIFO, then unmasked.
  auto answerThre = [&] {
    for (uint8_t iir; !((iir = uart.read(IIR)) & IIR_NO_INTERRUPT);) {
      ASSERT_EQ(iir & 0x0F, IIR_THRE);
      uart.write(IER, 0x0D);
      for (int i = 0; i < 16; ++i) uart.write(THR, uint8_t('a' + i));
      uart.write(IER, 0x0F);
    }
  };
  answerThre();
  // THRE comes at 15 characters; the answer, ten characters after the line went idle.
  clock.advance(26 * kChar115200);
  answerThre();
  EXPECT_EQ(peer.received().size(), 26u);  // one a character time since the first
  clock.advance(6 * kChar115200);
  EXPECT_EQ(peer.received().size(), 32u);
  // Later than a whole FIFO lasts: the answer goes on until the line has caught up.
  clock.advance(30 * kChar115200);
  answerThre();
  EXPECT_EQ(peer.received().size(), 62u);

  const std::string text(40, 'r');
  sendFromPeer(text);
  clock.advance(40 * kChar115200);
  EXPECT_EQ(drainReceiver(), text);  // not just what the FIFO and shift register held

  // Late by more than the line absorbs: the rest waits for the next answer.
  const std::string longText(2000, 'x');
  sendFromPeer(longText);
  clock.advance(Uart16550::kAbsorbedLateness * 2);
  std::string heard = drainReceiver();
  EXPECT_GT(heard.size(), 17u);
  EXPECT_LT(heard.size(), longText.size() / 2);
  for (int round = 0; round < 10 && heard.size() < longText.size(); ++round) {
    clock.advance(Uart16550::kAbsorbedLateness);
    heard += drainReceiver();
  }
  EXPECT_EQ(uart.read(LSR) & LSR_OE, 0);
  EXPECT_EQ(heard, longText);
}

TEST_F(UartTest, OverrunAndLineErrorsReportedFirstAndClearedByReadingLsr) {
  program(1);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_RTS);
  uart.write(IER, IER_ERBFI | IER_ELSI);
  sendFromPeer(std::string(16, 'a') + "b");
  clock.advance(17 * kChar115200 + 1us);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_LINE_STATUS);  // above received data
  EXPECT_EQ(uart.read(LSR), LSR_DR | LSR_OE | LSR_THRE | LSR_TEMT);
  EXPECT_EQ(uart.read(LSR), LSR_DR | LSR_THRE | LSR_TEMT);
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_RECEIVED_DATA);
  EXPECT_EQ(drainReceiver(), std::string(16, 'a'));  // the FIFO keeps its content, the 17th is lost

  // Errors travel with their character and show in LSR when it reaches the top.
  peer.send(LineCharacter{.byte = 'x'});
  peer.send(LineCharacter{.byte = 'y', .framingError = true});
  peer.send(LineCharacter{.isBreak = true});
  clock.advance(3 * kChar115200 + 1us);
  EXPECT_EQ(uart.read(LSR), LSR_DR | LSR_THRE | LSR_TEMT | LSR_RCVR_FIFO_ERROR);
  EXPECT_EQ(uart.read(RBR), 'x');
  EXPECT_EQ(uart.read(IIR), IIR_FIFOS_ENABLED | IIR_LINE_STATUS);
  EXPECT_EQ(uart.read(LSR), LSR_DR | LSR_FE | LSR_THRE | LSR_TEMT | LSR_RCVR_FIFO_ERROR);
  EXPECT_EQ(uart.read(RBR), 'y');
  EXPECT_EQ(uart.read(LSR), LSR_DR | LSR_BI | LSR_THRE | LSR_TEMT | LSR_RCVR_FIFO_ERROR);
  EXPECT_EQ(uart.read(RBR), 0);
  EXPECT_EQ(uart.read(LSR), LSR_THRE | LSR_TEMT);
}

TEST_F(UartTest, ModemStatusDeltasAndInterrupt) {
  uart.write(MCR, MCR_OUT2);
  uart.write(IER, IER_EDSSI);
  peer.setModemInputs({.cts = true, .dsr = true, .ri = true, .dcd = true});
  EXPECT_TRUE(uart.interruptAsserted());
  EXPECT_EQ(uart.read(IIR), IIR_MODEM_STATUS);
  EXPECT_EQ(uart.read(MSR), MSR_CTS | MSR_DSR | MSR_RI | MSR_DCD | MSR_DCTS | MSR_DDSR | MSR_DDCD);
  EXPECT_EQ(uart.read(MSR), MSR_CTS | MSR_DSR | MSR_RI | MSR_DCD);
  EXPECT_FALSE(uart.interruptAsserted());
  // RI reports its trailing edge only.
  peer.setModemInputs({.cts = true, .dsr = true, .ri = false, .dcd = false});
  EXPECT_EQ(uart.read(MSR), MSR_CTS | MSR_DSR | MSR_TERI | MSR_DDCD);
}

TEST_F(UartTest, RtsLowStopsThePeerAndOutputsReachIt) {
  program(1);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_DTR | MCR_RTS);
  EXPECT_EQ(peer.controlLines(), (ControlLines{.dtr = true, .rts = true}));
  uart.write(MCR, MCR_DTR);
  EXPECT_FALSE(peer.controlLines().rts);

  sendFromPeer("+CMTI: \"SM\",1\r\n");
  clock.advance(100 * kChar115200);
  EXPECT_EQ(uart.read(LSR) & LSR_DR, 0);
  EXPECT_EQ(peer.pending(), 15u);

  uart.write(MCR, MCR_DTR | MCR_RTS);
  clock.advance(15 * kChar115200 + 1us);
  EXPECT_EQ(drainReceiver(), "+CMTI: \"SM\",1\r\n");

  uart.write(LCR, 0x03 | LCR_BREAK);
  EXPECT_TRUE(peer.controlLines().breakOn);
}

TEST_F(UartTest, DivisorZeroStopsTheLineUntilARealDivisorIsSet) {
  program(0);
  uart.write(MCR, MCR_RTS);
  uart.write(THR, 'A');
  sendFromPeer("B");
  clock.advance(1s);
  EXPECT_TRUE(peer.received().empty());
  EXPECT_EQ(uart.read(LSR), 0);  // octet held, nothing received
  program(1);
  clock.advance(kChar115200 + 1us);
  EXPECT_EQ(peer.received(), bytes("A"));
  EXPECT_EQ(drainReceiver(), "B");
}

TEST_F(UartTest, UndefinedValuesAndOffsetsAreHarmless) {
  uart.write(IER, 0xFF);
  EXPECT_EQ(uart.read(IER), 0x0F);  // upper bits are not implemented
  uart.write(SCR, 0xC6);
  EXPECT_EQ(uart.read(SCR), 0xC6);
  uart.write(LSR, 0x00);
  uart.write(MSR, 0xFF);
  EXPECT_EQ(uart.read(LSR), LSR_THRE | LSR_TEMT);
  EXPECT_EQ(uart.read(MSR), 0);
  uart.write(8, 0x55);
  EXPECT_EQ(uart.read(8), 0xFF);
  EXPECT_EQ(uart.read(1000), 0xFF);
  uart.write(FCR, 0x3F);  // reserved bits with a reset: FIFOs on, trigger 1
  EXPECT_EQ(uart.read(IIR) & IIR_FIFOS_ENABLED, IIR_FIFOS_ENABLED);
  // Reading an empty receiver gives the last character again.
  EXPECT_EQ(uart.read(RBR), uart.read(RBR));

  // All MCR bits set selects loopback: the line goes quiet and the chip hears itself.
  program(1);
  uart.write(MCR, 0xFF);
  EXPECT_EQ(uart.read(MCR), 0x1F);
  EXPECT_EQ(peer.controlLines(), ControlLines{});
  EXPECT_EQ(uart.read(MSR) & 0xF0, MSR_CTS | MSR_DSR | MSR_RI | MSR_DCD);
  uart.write(THR, 'L');
  clock.advance(kChar115200 + 1us);
  EXPECT_TRUE(peer.received().empty());
  EXPECT_EQ(drainReceiver(), "L");
}

// The interrupt routine of a serial driver: services every source until IIR
// reports none, from inside the interrupt callback.
TEST_F(UartTest, DriverInterruptRoutineExchangesALineWithAnEchoingPeer) {
  peer.setEcho(true);
  std::string toSend = "ATE1\r", heard;
  size_t next = 0;
  uart.setInterruptLine([&](bool asserted) {
    if (!asserted) return;
    for (uint8_t iir; !((iir = uart.read(IIR)) & IIR_NO_INTERRUPT);) {
      switch (iir & 0x0F) {
        case IIR_RECEIVED_DATA:
        case IIR_CHARACTER_TIMEOUT: heard += drainReceiver(); break;
        case IIR_LINE_STATUS: uart.read(LSR); break;
        case IIR_MODEM_STATUS: uart.read(MSR); break;
        case IIR_THRE:
          for (int i = 0; i < 16 && next < toSend.size(); ++i) uart.write(THR, toSend[next++]);
          break;
      }
    }
  });
  program(12);  // 9600 baud
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_OUT2 | MCR_DTR | MCR_RTS);
  uart.write(IER, 0x0F);
  // One long step: the echo and the interrupts still happen character by character.
  clock.advance(20ms);
  EXPECT_EQ(peer.received(), bytes(toSend));
  EXPECT_EQ(heard, toSend);
}

TEST(UartRealTime, PacesOnTheSteadyClockByItself) {
  LoopbackPeer echo(true);
  Uart16550 uart;  // destroyed first: it unplugs itself from the peer
  uart.connect(&echo);
  uart.write(LCR, LCR_DLAB);
  uart.write(DLL, 1);
  uart.write(LCR, 0x03);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_RTS);
  for (uint8_t b : bytes("AT\r")) uart.write(THR, b);
  std::string heard;
  for (int i = 0; i < 500 && heard.size() < 3; ++i) {
    std::this_thread::sleep_for(10ms);
    while (uart.read(LSR) & LSR_DR) heard += char(uart.read(RBR));
  }
  EXPECT_EQ(heard, "AT\r");
}

// The same exchange on real time: the interrupt routine runs on the UART's own
// thread while the test thread waits.
TEST(UartRealTime, InterruptDrivenEchoOfAThousandOctets) {
  LoopbackPeer echo(true);
  Uart16550 uart;
  std::string toSend;
  for (int i = 0; i < 1000; ++i) toSend += char('0' + i % 10);
  std::mutex mutex;
  std::condition_variable done;
  std::string heard;
  size_t next = 0;
  uart.setInterruptLine([&](bool asserted) {
    if (!asserted) return;
    for (uint8_t iir; !((iir = uart.read(IIR)) & IIR_NO_INTERRUPT);) {
      if ((iir & 0x0F) == IIR_THRE) {
        for (int i = 0; i < 16 && next < toSend.size(); ++i) uart.write(THR, toSend[next++]);
      } else if ((iir & 0x0F) == IIR_RECEIVED_DATA || (iir & 0x0F) == IIR_CHARACTER_TIMEOUT) {
        std::lock_guard lock(mutex);
        while (uart.read(LSR) & LSR_DR) heard += char(uart.read(RBR));
        done.notify_all();
      } else {
        uart.read(LSR);
        uart.read(MSR);
      }
    }
  });
  uart.connect(&echo);
  uart.write(LCR, LCR_DLAB);
  uart.write(DLL, 1);
  uart.write(LCR, 0x03);
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_OUT2 | MCR_RTS | MCR_DTR);
  uart.write(IER, 0x0F);
  std::unique_lock lock(mutex);
  done.wait_for(lock, 20s, [&] { return heard.size() >= toSend.size(); });
  EXPECT_EQ(heard, toSend);
}

}  // namespace

namespace {

// A far end that listens at a fixed rate and notes the rate of each octet.
class RatedPeer : public BufferedLinePeer {
 public:
  void receive(uint8_t byte) override { heard.emplace_back(byte, 0); }
  void receiveAt(uint8_t byte, uint32_t bitsPerSecond) override { heard.emplace_back(byte, bitsPerSecond); }
  std::vector<std::pair<uint8_t, uint32_t>> heard;
};

TEST(UartLineRate, OctetsCarryTheRateTheyWereSentAtAndAWrongRateGarblesThem) {
  ManualClock clock;
  RatedPeer peer;
  Uart16550 uart{clock};
  uart.connect(&peer);
  auto program = [&](uint16_t divisor) {
    uart.write(LCR, LCR_DLAB);
    uart.write(DLL, uint8_t(divisor));
    uart.write(DLM, uint8_t(divisor >> 8));
    uart.write(LCR, 0x03);
  };
  program(4);  // 28800
  uart.write(FCR, 0x87);
  uart.write(MCR, MCR_RTS);
  uart.write(THR, 'E');
  uart.write(THR, 'F');
  clock.advance(1ms);  // both are out after 0.7 ms
  program(1);          // what is queued now goes at 115200
  uart.write(THR, 'G');
  clock.advance(1ms);
  EXPECT_EQ(peer.heard, (std::vector<std::pair<uint8_t, uint32_t>>{{'E', 28800}, {'F', 28800}, {'G', 115200}}));

  peer.send(LineCharacter{.byte = 'C', .bitsPerSecond = 115200});
  peer.send(LineCharacter{.byte = 'C', .bitsPerSecond = 28800});
  peer.send(LineCharacter{.byte = 'C'});  // a peer that follows the receiver's rate
  clock.advance(1ms);
  EXPECT_EQ(uart.read(LSR) & LSR_FE, 0);
  EXPECT_EQ(uart.read(RBR), 'C');
  EXPECT_EQ(uart.read(LSR) & LSR_FE, LSR_FE);
  EXPECT_EQ(uart.read(RBR), garbledOctet('C'));
  EXPECT_EQ(uart.read(RBR), 'C');
}

}  // namespace
