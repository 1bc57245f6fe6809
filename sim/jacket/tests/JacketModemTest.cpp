#include <gtest/gtest.h>

#include <string>

#include "modem/Modem.h"
#include "sim/jacket/ModemLine.h"
#include "sim/pccard/CardImages.h"
#include "sim/pccard/PcCardSocket.h"
#include "sim/uart/Clock.h"
#include "sim/uart/Uart16550.h"
#include "sim/uart/Uart16550Registers.h"

using namespace hdk::sim;
using namespace hdk::sim::uart16550;
using namespace std::chrono_literals;

namespace {

// The whole jacket in the slot: modem on the UART's line, the UART in the
// card's I/O space at 0x3F8, a driver's interrupt routine on the UART's line.
class JacketModemTest : public ::testing::Test {
 protected:
  JacketModemTest() {
    uart.connect(&line);
    socket.insert(makeJacketCard(uart, &line));
    socket.writeAttribute(PcCard::kConfigurationOption, kJacketConfigurationIndex);
    uart.setInterruptLine([this](bool asserted) {
      ++interrupts;
      while (asserted) {
        uint8_t iir = port(IIR);
        if (iir & IIR_NO_INTERRUPT) break;
        switch (iir & 0x0F) {
          case IIR_RECEIVED_DATA:
          case IIR_CHARACTER_TIMEOUT:
            while (port(LSR) & LSR_DR) heard += char(port(RBR));
            break;
          case IIR_MODEM_STATUS: port(MSR); break;
          default: port(LSR); break;
        }
      }
    });
  }
  ~JacketModemTest() override { uart.connect(nullptr); }

  uint8_t port(unsigned reg) { return *socket.readIo(0x3F8 + reg); }
  void port(unsigned reg, uint8_t value) { socket.writeIo(0x3F8 + reg, value); }

  // The driver's open: 115200 8N1, FIFOs with trigger 8, DTR and RTS, OUT2,
  // receive, line and modem interrupts.
  void open() {
    port(LCR, LCR_DLAB);
    port(DLL, 1);
    port(DLM, 0);
    port(LCR, 0x03);
    port(FCR, 0x87);
    port(MCR, MCR_OUT2 | MCR_DTR | MCR_RTS);
    port(IER, IER_ERBFI | IER_ELSI | IER_EDSSI);
  }
  void type(const std::string& text) {
    for (char c : text) {
      while (!(port(LSR) & LSR_THRE)) clock.advance(10us);
      port(THR, uint8_t(c));
    }
  }

  ManualClock clock;
  LineModemClock modemClock{clock};
  Modem modem{modemClock};
  ModemLine line{modem, clock};
  Uart16550 uart{clock};
  PcCardSocket socket;
  std::string heard;
  int interrupts = 0;
};

TEST_F(JacketModemTest, CommandReachesTheModemAndOkComesBackThroughTheInterrupt) {
  open();
  type("AT\r");
  // 3 octets out, 9 back, 10 bits each at 115200 baud: about 1 ms, then the time-out.
  clock.advance(2ms);
  EXPECT_EQ(heard, "AT\r\r\nOK\r\n");
  EXPECT_GT(interrupts, 0);
  EXPECT_EQ(port(MSR) & (MSR_CTS | MSR_DSR), MSR_CTS | MSR_DSR);
}

TEST_F(JacketModemTest, RtsLowHoldsTheModemsAnswer) {
  open();
  port(MCR, MCR_OUT2 | MCR_DTR);
  type("AT\r");
  clock.advance(5ms);
  EXPECT_EQ(heard, "");
  port(MCR, MCR_OUT2 | MCR_DTR | MCR_RTS);
  clock.advance(2ms);
  EXPECT_EQ(heard, "AT\r\r\nOK\r\n");
}

TEST_F(JacketModemTest, ResetSequenceRestartsTheModemAndClearsItsCrashMarker) {
  open();
  type("ATE0\r");
  clock.advance(2ms);
  heard.clear();
  modem.crash();
  clock.advance(2ms);
  EXPECT_EQ(heard, std::string("\xF9\xA3\xEF\x05\x13\x47\xF1\xF9", 8));  // the crash-restart frame
  EXPECT_EQ(socket.readAttribute(0), PcCard::kCrashMarker);
  for (uint8_t value : PcCard::kResetSequence) socket.writeAttribute(PcCard::kModemResetPort, value);
  EXPECT_NE(socket.readAttribute(0), PcCard::kCrashMarker);
  EXPECT_FALSE(modem.multiplexed());
  heard.clear();
  type("AT\r");
  clock.advance(2ms);
  EXPECT_EQ(heard, "AT\r\r\nOK\r\n");  // command mode, echo back on after the restart
}

TEST_F(JacketModemTest, ResetSequenceLeavesAnUnpoweredModemOff) {
  open();
  line.setPower(false);
  for (uint8_t value : PcCard::kResetSequence) socket.writeAttribute(PcCard::kModemResetPort, value);
  type("AT\r");
  clock.advance(2ms);
  EXPECT_EQ(heard, "");
  EXPECT_EQ(port(MSR) & (MSR_CTS | MSR_DSR), 0);
  line.setPower(true);
  type("AT\r");
  clock.advance(2ms);
  EXPECT_EQ(heard, "AT\r\r\nOK\r\n");
}

// A modem sends each of its outputs whole: what the host sent meanwhile is
// taken in, and answered, only after the last octet of the output queued.
// (Handing the host's octet to the modem while it was still queueing put the
// answer inside the output: on a multiplexed line, one frame inside another.)
TEST_F(JacketModemTest, AnOutputLeavesWholeWhileTheHostIsSending) {
  open();
  line.withModem([](Modem& m) { m.core().scheduler.after(1ms, [&m] { m.sendRaw("0123456789"); }); });
  port(THR, uint8_t('A'));  // on the line while the modem's output falls due
  clock.advance(2ms);
  clock.advance(2ms);  // 11 octets and the character time-out
  EXPECT_EQ(heard, "0123456789A");
}

}  // namespace
