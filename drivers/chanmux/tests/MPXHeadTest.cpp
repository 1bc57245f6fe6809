#include <gtest/gtest.h>

#include "MPXHead.h"
#include "MultiplexerFixture.h"

namespace chanmux {
namespace {

using namespace chanmux::testing;
using MultiplexerTest = MultiplexerFixture;

TEST_F(MultiplexerTest, StartOpensTheControlChannelThenEveryChannelNewestHandleFirst) {
  openPorts();
  head.setMultiplexerMode(true);
  head.criticalErrors().post(CriticalErrorCode::CrashRestart);
  ASSERT_TRUE(head.MUXStart());
  const std::vector<std::vector<uint8_t>> expected = {
      bytes({0xF9, 0x03, 0x3F, 0x01, 0x1C, 0xF9}),
      bytes({0xF9, 0x47, 0x3F, 0x01, 0xB5, 0xF9}), handheldMsc(17, kSignalsSent),
      bytes({0xF9, 0xA7, 0x3F, 0x01, 0xDD, 0xF9}), handheldMsc(41, kSignalsSent),
      bytes({0xF9, 0xC7, 0x3F, 0x01, 0x63, 0xF9}), handheldMsc(49, kSignalsSent),
      bytes({0xF9, 0x27, 0x3F, 0x01, 0x0B, 0xF9}),
      bytes({0xF9, 0x03, 0xEF, 0x0B, 0xE3, 0x07, 0x27, 0x8D, 0x01, 0x18, 0xF9}),
      bytes({0xF9, 0x07, 0x3F, 0x01, 0xDE, 0xF9}), handheldMsc(1, kSignalsSent),
  };
  EXPECT_EQ(modem.writes, expected);
  EXPECT_TRUE(head.channelsEstablished());
  EXPECT_EQ(com->currentDlci(), 17);
  EXPECT_EQ(head.criticalErrors().pending(), 0u);  // stale codes are gone once the multiplexer is up
}

TEST_F(MultiplexerTest, StartWithRestartSwitchesTheModemIntoTheMultiplexer) {
  modem.inMultiplexerMode = false;
  openPorts();
  head.requestModemRestart();
  ASSERT_TRUE(head.MUXStart());
  ASSERT_GE(modem.writes.size(), 3u);
  EXPECT_EQ(modem.writes[0], text("\r\r\r\r"));
  EXPECT_EQ(modem.writes[1], text("AT+CMUX=0\r"));
  EXPECT_EQ(modem.writes[2], handheldSabm(0));
  EXPECT_TRUE(head.multiplexerMode());
  EXPECT_TRUE(head.channelsEstablished());
}

TEST_F(MultiplexerTest, StartFailsWhenTheModemNeverAnswersCmux) {
  modem.inMultiplexerMode = false;
  modem.answerCmux = false;
  head.requestModemRestart();
  EXPECT_FALSE(head.MUXStart());
  EXPECT_FALSE(head.multiplexerMode());
  EXPECT_EQ(modem.writes.size(), 2u);  // no SABM to a modem in command mode
}

// Some modems answer a bare CR (here with a result of its own): what the
// wake-up CRs brought is not the answer to +CMUX.
TEST_F(MultiplexerTest, TheCmuxAnswerIsNotJudgedOnWhatTheWakeUpCarriageReturnsBrought) {
  modem.inMultiplexerMode = false;
  modem.answerCmux = false;
  modem.rawAnswers["\r\r\r\r"] = text("\r\n\r\nOK\r\n");
  modem.rawAnswers["AT+CMUX=0\r"] = text("\r\nERROR\r\n");
  head.requestModemRestart();
  EXPECT_FALSE(head.MUXStart());
  EXPECT_FALSE(head.multiplexerMode());

  // Empty lines for the CRs and then the OK: the start goes on.
  modem.rawAnswers["\r\r\r\r"] = text("\r\n\r\n\r\n\r\n");
  modem.rawAnswers.erase("AT+CMUX=0\r");
  modem.answerCmux = true;
  openPorts();
  head.requestModemRestart();
  EXPECT_TRUE(head.MUXStart());
  EXPECT_TRUE(head.channelsEstablished());
}

// Flags in what the wake-up CRs brought may be the late echo of the start-up
// probe's flags: they mean a multiplexing modem only when +CMUX then goes
// unanswered. A modem that refuses +CMUX is at commands, and the next start
// sends +CMUX again rather than opening the control channel.
TEST_F(MultiplexerTest, FlagsBeforeTheCmuxAnswerCountOnlyWhenCmuxGoesUnanswered) {
  const std::vector<uint8_t> lateProbeEcho = text("\xf9\xf9\xf9\xf9" "AT\r\r\nOK\r\n");
  modem.inMultiplexerMode = false;
  modem.answerCmux = false;
  modem.rawAnswers["\r\r\r\r"] = lateProbeEcho;
  modem.rawAnswers["AT+CMUX=0\r"] = text("\r\nERROR\r\n");
  head.requestModemRestart();
  EXPECT_FALSE(head.MUXStart());
  EXPECT_FALSE(head.multiplexerMode());

  modem.rawAnswers.erase("AT+CMUX=0\r");
  head.requestModemRestart();
  EXPECT_FALSE(head.MUXStart());
  EXPECT_TRUE(head.multiplexerMode());
}

// A busy line hands the answer over an octet at a time: the wait for it
// counts the reads that bring nothing, not the reads.
// The answer to +CMUX was lost: the next restart cannot tell whether the
// modem switched over, and a multiplexing modem never answers another
// +CMUX. It opens and closes the control channel first, which closes a
// running multiplexer down and goes unanswered by a modem at commands.
TEST(MultiplexerRestart, AfterAnUnansweredCmuxTheModemsMultiplexerIsClosedDownFirst) {
  for (const bool switchedOver : {true, false}) {
    SCOPED_TRACE(switchedOver ? "switched over" : "at commands");
    MultiplexerRig rig;
    rig.modem.inMultiplexerMode = false;
    rig.modem.answerCmux = false;
    rig.openPorts();
    rig.head.requestModemRestart();
    ASSERT_FALSE(rig.head.MUXStart());
    rig.modem.inMultiplexerMode = switchedOver;
    rig.modem.answerCmux = true;
    const size_t before = rig.modem.writes.size();
    rig.head.requestModemRestart();
    ASSERT_TRUE(rig.head.MUXStart());
    const auto sent = rig.modem.writesSince(before);
    // A modem at commands hears the SABM and its one resend.
    const std::vector<std::vector<uint8_t>> closeDown =
        switchedOver ? std::vector{handheldSabm(0), handheldDisc(0)} : std::vector{handheldSabm(0), handheldSabm(0)};
    ASSERT_GE(sent.size(), closeDown.size() + 3);
    EXPECT_EQ(std::vector(sent.begin(), sent.begin() + 2), closeDown);
    EXPECT_EQ(sent[2], text("\r\r\r\r"));
    EXPECT_EQ(sent[3], text("AT+CMUX=0\r"));
    EXPECT_EQ(sent[4], handheldSabm(0));
    EXPECT_TRUE(rig.head.channelsEstablished());
  }
}

TEST_F(MultiplexerTest, AnAnswerThatComesAnOctetAtATimeStillStartsTheMultiplexer) {
  modem.inMultiplexerMode = false;
  // The wake-up's carriage returns echoed late, then the answer.
  modem.rawAnswers["\r\r\r\r"] = std::vector<uint8_t>(30, '\r');
  modem.readAtMost = 1;
  openPorts();
  head.requestModemRestart();
  ASSERT_TRUE(head.MUXStart());
  EXPECT_TRUE(head.channelsEstablished());
}

TEST_F(MultiplexerTest, ALineThatStreamsOnWithoutAnOkIsNoAnswerToCmux) {
  modem.inMultiplexerMode = false;
  modem.answerCmux = false;
  modem.rawAnswers["AT+CMUX=0\r"] = std::vector<uint8_t>(300, 'x');
  modem.readAtMost = 8;
  head.requestModemRestart();
  EXPECT_FALSE(head.MUXStart());
  EXPECT_EQ(modem.writes.size(), 2u);  // no SABM to a modem in command mode
}

TEST_F(MultiplexerTest, AModemThatNeverAnswersSabmFailsTheStartAfterOneResend) {
  modem.silentDlcis = {0};
  openPorts();
  head.setMultiplexerMode(true);
  const uint32_t before = environment.now;
  EXPECT_FALSE(head.MUXStart());
  EXPECT_EQ(modem.count(handheldSabm(0)), 2u);
  EXPECT_EQ(environment.now - before, 20000u);
  EXPECT_FALSE(head.channelsEstablished());
}

TEST_F(MultiplexerTest, ADmRefusesTheChannelAtOnce) {
  modem.refusedDlcis = {9};
  openPorts();
  head.setMultiplexerMode(true);
  const uint32_t before = environment.now;
  EXPECT_FALSE(head.MUXStart());
  EXPECT_EQ(modem.count(handheldSabm(9)), 1u);
  EXPECT_EQ(environment.now, before);
}

// The restarted firmware answers a frame it took on a closed channel (a
// control response that left just before its crash was heard) with a DM
// without F, which can come beside the SABM's own answer.
TEST_F(MultiplexerTest, ADmWithoutFDoesNotRefuseTheSabm) {
  openPorts();
  head.setMultiplexerMode(true);
  const auto sabm = handheldSabm(0);
  modem.rawAnswers[std::string(sabm.begin(), sabm.end())] = concat({modemUa(0), frame(0x03, 0x0F)});
  EXPECT_TRUE(head.MUXStart());
  EXPECT_TRUE(head.channelsEstablished());
}

TEST_F(MultiplexerTest, ALateUaDoesNotOpenTheNextChannel) {
  start();
  modem.silentDlcis = {9};
  EXPECT_FALSE(head.SendSABMCommand(9));
  // The modem's answer to the timed-out SABM arrives while DLCI 1 is opened.
  modem.silentDlcis = {1};
  modem.toHandheld(modemUa(9));
  EXPECT_FALSE(head.SendSABMCommand(1));
}

TEST_F(MultiplexerTest, DiscEndsWithUaOrDm) {
  start();
  EXPECT_TRUE(head.SendDISCCommand(9));
  modem.silentDlcis = {1};
  modem.toHandheld(modemDm(1));
  EXPECT_TRUE(head.SendDISCCommand(1));
  EXPECT_EQ(sentSinceStart(), (std::vector<std::vector<uint8_t>>{handheldDisc(9), handheldDisc(1)}));
}

TEST_F(MultiplexerTest, ALongWriteGoesOutInFramesOfN1WithNothingBetween) {
  start();
  std::vector<uint8_t> data(70);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(head.channelWrite(*hdx2, data), 70);
  const auto part = [&](size_t from, size_t n) {
    return std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(from),
                                data.begin() + static_cast<std::ptrdiff_t>(from + n));
  };
  const std::vector<std::vector<uint8_t>> expected = {
      concat({bytes({0xF9, 0x27, 0xEF, 0x3F}), part(0, 31), bytes({fcs27010(bytes({0x27, 0xEF, 0x3F})), 0xF9})}),
      concat({bytes({0xF9, 0x27, 0xEF, 0x3F}), part(31, 31), bytes({fcs27010(bytes({0x27, 0xEF, 0x3F})), 0xF9})}),
      concat({bytes({0xF9, 0x27, 0xEF, 0x11}), part(62, 8), bytes({fcs27010(bytes({0x27, 0xEF, 0x11})), 0xF9})}),
  };
  EXPECT_EQ(sentSinceStart(), expected);
}

// A line that fails part way through a write: only frames that left whole
// count as sent, so the caller sends the rest again and nothing twice.
TEST_F(MultiplexerTest, AWriteCutShortCountsOnlyTheFramesThatLeftWhole) {
  start();
  std::vector<uint8_t> data(70, 'x');
  modem.takeAtMost = 37 + 20;  // the first frame and part of the second
  EXPECT_EQ(head.channelWrite(*hdx2, data), 31);
}

TEST_F(MultiplexerTest, DataReachesTheHandleOfItsSelectedChannelOnly) {
  start();
  modem.toHandheld(modemData(9, text("\r\nOK\r\n")));
  // C/R set on the modem's data is accepted as well.
  modem.toHandheld(handheldData(1, text("\r\nRING\r\n")));
  // Garbage, a bad FCS, an unknown DLCI and the dial-up port's idle data channel.
  modem.toHandheld(text("\r\nERROR\r\n"));
  auto bad = modemData(9, text("lost"));
  bad[bad.size() - 2] ^= 0x01;
  modem.toHandheld(bad);
  modem.toHandheld(modemData(5, text("nobody")));
  modem.toHandheld(modemData(41, text("CONNECT")));
  modem.toHandheld(modemData(9, text("AT")));
  environment.runUntilIdle();
  EXPECT_EQ(readAll(*hdx2), text("\r\nOK\r\nAT"));
  EXPECT_EQ(readAll(*hdx1), text("\r\nRING\r\n"));
  EXPECT_EQ(readAll(*com), std::vector<uint8_t>{});
}

TEST_F(MultiplexerTest, APartialReadLeavesTheReadSignalSet) {
  start();
  modem.toHandheld(modemData(9, text("\r\nOK\r\n")));
  environment.runUntilIdle();
  std::vector<uint8_t> two(2);
  EXPECT_EQ(head.read(*hdx2, two), 2u);
  EXPECT_TRUE(hdx2->readSignal().wait(0));
  EXPECT_EQ(readAll(*hdx2), text("OK\r\n"));
  EXPECT_FALSE(hdx2->readSignal().wait(0));
}

// Fills a handle's buffer from the modem in frames of 31 octets.
void sendData(ScriptedModem& modem, uint8_t dlci, size_t total) {
  for (size_t done = 0; done < total; done += 31)
    modem.toHandheld(modemData(dlci, std::vector<uint8_t>(std::min<size_t>(31, total - done), 0x7E)));
}

TEST_F(MultiplexerTest, AFullBufferFlowsTheChannelOffAndReadingItDownFlowsItOn) {
  start();
  sendData(modem, 9, 3072);
  environment.runUntilIdle();
  EXPECT_TRUE(sentSinceStart().empty());
  sendData(modem, 9, 1);
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{handheldMsc(9, kSignalsSent | kV24Fc)});
  std::vector<uint8_t> one(1);
  EXPECT_EQ(head.read(*hdx2, one), 1u);
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), (std::vector<std::vector<uint8_t>>{handheldMsc(9, kSignalsSent | kV24Fc),
                                                                  handheldMsc(9, kSignalsSent)}));
}

TEST_F(MultiplexerTest, ReceptionGoesOnWhileTheFlowControlMscWaitsForItsAnswer) {
  start();
  modem.answerMsc = false;
  sendData(modem, 9, 3100);
  // Sent by the modem after it was asked to stop, while the MSC waits for its
  // answer: reception must not stall behind that wait.
  modem.afterNextMsc = modemData(1, text("\r\n+CMTI: \"SM\",3\r\n"));
  environment.runUntilIdle();
  EXPECT_EQ(modem.count(handheldMsc(9, kSignalsSent | kV24Fc)), 2u);  // sent and resent
  EXPECT_EQ(readAll(*hdx1), text("\r\n+CMTI: \"SM\",3\r\n"));
  // A late answer now satisfies nothing: the next MSC still waits for its own.
  modem.toHandheld(modemControl(bytes({0xE1, 0x07, 0x27, 0x8F, 0x01})));
  environment.runUntilIdle();
  const uint32_t before = environment.now;
  EXPECT_FALSE(head.SendModemStatusCommand(*hdx1));
  EXPECT_EQ(environment.now - before, 12000u);
}

TEST_F(MultiplexerTest, AModemThatIgnoresFlowControlCannotOverrunTheBuffer) {
  start();
  sendData(modem, 9, 4200);
  environment.runUntilIdle();
  EXPECT_EQ(hdx2->buffered(), ReceiveRing::kCapacity);
  EXPECT_EQ(head.droppedOctets(), 4200u - ReceiveRing::kCapacity);
  EXPECT_EQ(readAll(*hdx2).size(), ReceiveRing::kCapacity);
}

TEST_F(MultiplexerTest, ModemStatusCommandsSwitchTheDialUpChannel) {
  start();
  // DV on for the dial-up port, three value octets (with break).
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0x47, 0x8D, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0xE1, 0x07, 0x47, 0x8D, 0x01}))});
  EXPECT_EQ(com->selectedChannel(), Channel::GsmData);
  EXPECT_EQ(com->currentDlci(), 41);
  EXPECT_EQ(com->takeEvents(), EV_RLSD);
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::GsmDataStart);
  EXPECT_EQ(com->signalsReceived(), kV24Rtc | kV24Rtr | kV24Dv);

  // DV off, two value octets: the answer carries no break octet either.
  mark = modem.writes.size();
  modem.toHandheld(modemControl(bytes({0xE3, 0x05, 0xA7, 0x0D})));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0xE1, 0x05, 0xA7, 0x0D}))});
  EXPECT_EQ(com->currentDlci(), 17);

  head.setGprsActive(true);
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0xC7, 0x8D, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(com->currentDlci(), 49);
  EXPECT_EQ(head.criticalErrors().pending(), 0u);
}

TEST_F(MultiplexerTest, CommEventsAccumulateUntilCollected) {
  start();
  // Line status with an error, then ring and carrier changes on HDX1:.
  modem.toHandheld(modemControl(bytes({0x53, 0x05, 0x07, 0x05})));
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0x07, 0xCD, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), (std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0x51, 0x05, 0x07, 0x05})),
                                                                  handheldResponse(bytes({0xE1, 0x07, 0x07, 0xCD, 0x01}))}));
  EXPECT_EQ(hdx1->takeEvents(), EV_ERR | EV_RING | EV_RLSD);
  EXPECT_EQ(hdx1->takeEvents(), 0u);
}

TEST_F(MultiplexerTest, FlowControlForAllChannelsIsAnsweredAndHoldsWrites) {
  start();
  modem.toHandheld(modemControl(bytes({0x63, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(head.channelWrite(*hdx2, text("AT\r")), 0);
  modem.toHandheld(modemControl(bytes({0xA3, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(head.channelWrite(*hdx2, text("AT\r")), 3);
  EXPECT_EQ(sentSinceStart(), (std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0x61, 0x01})),
                                                                  handheldResponse(bytes({0xA1, 0x01})),
                                                                  bytes({0xF9, 0x27, 0xEF, 0x07, 0x41, 0x54, 0x0D, 0x06, 0xF9})}));
}

TEST_F(MultiplexerTest, CloseDownIsAnsweredAndClosesLocally) {
  start();
  modem.toHandheld(modemControl(bytes({0xC3, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0xC1, 0x01}))});
  EXPECT_FALSE(head.multiplexerMode());
  EXPECT_FALSE(head.channelsEstablished());
}

TEST_F(MultiplexerTest, UnsupportedAndOversizeCommandsAreConsumedSafely) {
  start();
  // A Test command, a response nobody asked for, and a Test command claiming
  // 200 octets in a frame of 123: one NSC each for the commands, nothing else.
  modem.toHandheld(modemControl(bytes({0x23, 0x05, 0x41, 0x42})));
  modem.toHandheld(modemControl(bytes({0x11, 0x03, 0x23})));
  std::vector<uint8_t> oversize = bytes({0x23, 0x90, 0x03});
  oversize.insert(oversize.end(), 120, 0xF9);
  modem.toHandheld(modemControl(oversize));
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0x27, 0x8D, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), (std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0x11, 0x03, 0x23})),
                                                                  handheldResponse(bytes({0x11, 0x03, 0x23})),
                                                                  handheldResponse(bytes({0xE1, 0x07, 0x27, 0x8D, 0x01}))}));
}

TEST_F(MultiplexerTest, PowerSavingIsAnsweredThenTheModemIsWokenWithFlags) {
  start();
  modem.wakeUpFlagAnswers = 1;
  modem.toHandheld(bytes({0xF9, 0x01, 0xEF, 0x05, 0x43, 0x01, 0x93, 0xF9}));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), (std::vector<std::vector<uint8_t>>{handheldResponse(bytes({0x41, 0x01})),
                                                                  bytes({0xF9, 0xF9, 0xF9, 0xF9})}));
}

TEST_F(MultiplexerTest, AWakeUpGivesUpWhenTheModemNeverAnswers) {
  start();
  modem.toHandheld(modemControl(bytes({0x43, 0x01})));
  environment.runUntilIdle();
  EXPECT_EQ(modem.count(bytes({0xF9, 0xF9, 0xF9, 0xF9})), 50u);
}

TEST_F(MultiplexerTest, FourFlagsFromTheModemAreAnsweredWithFourFlags) {
  start();
  modem.toHandheld(bytes({0xF9, 0xF9, 0xF9}));
  environment.runUntilIdle();
  EXPECT_TRUE(sentSinceStart().empty());
  modem.toHandheld(bytes({0xF9}));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{bytes({0xF9, 0xF9, 0xF9, 0xF9})});
}

TEST_F(MultiplexerTest, DiscFromTheModemIsAnsweredAndDmIsNot) {
  start();
  modem.toHandheld(frame(0x25, 0x53));
  modem.toHandheld(modemDm(9));
  environment.runUntilIdle();
  EXPECT_EQ(sentSinceStart(), std::vector<std::vector<uint8_t>>{frame(0x25, 0x73)});
}

TEST_F(MultiplexerTest, TheCrashFrameIsReportedEvenWithABadFcsAndDropsTheDialUpCall) {
  start();
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0x47, 0x8D, 0x01})));  // a GSM data call
  environment.runUntilIdle();
  ASSERT_EQ(com->currentDlci(), 41);
  com->takeEvents();
  ASSERT_EQ(head.criticalErrors().query(0), CriticalErrorCode::GsmDataStart);
  modem.toHandheld(bytes({0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0x00, 0xF9}));
  environment.runUntilIdle();
  EXPECT_EQ(head.criticalErrors().query(0), CriticalErrorCode::CrashRestart);
  EXPECT_FALSE(head.channelsEstablished());
  EXPECT_TRUE(head.multiplexerMode());
  EXPECT_EQ(com->currentDlci(), 17);
  EXPECT_EQ(com->takeEvents(), EV_RLSD);
  EXPECT_EQ(com->signalsReceived() & kV24Dv, 0);  // the carrier went with the call
  EXPECT_EQ(hdx2->takeEvents(), 0u);
}

// The dial-up port's AT channel comes from its settings: a port set up on
// DLCI 21 has its data call dropped by a crash as one on 17 would.
TEST_F(MultiplexerTest, TheDialUpAtChannelIsTheConfiguredOne) {
  openPorts();
  com->setDlcis(21, 41, 49);
  head.setDialUpAtDlci(21);
  head.setMultiplexerMode(true);
  ASSERT_TRUE(head.MUXStart());
  modem.toHandheld(modemControl(bytes({0xE3, 0x07, 0x57, 0x8D, 0x01})));  // a GSM data call
  environment.runUntilIdle();
  ASSERT_EQ(com->currentDlci(), 41);
  com->takeEvents();
  modem.toHandheld(bytes({0xF9, 0xA3, 0xEF, 0x05, 0x13, 0x47, 0x00, 0xF9}));
  environment.runUntilIdle();
  EXPECT_EQ(com->currentDlci(), 21);
  EXPECT_EQ(com->takeEvents(), EV_RLSD);
}

TEST_F(MultiplexerTest, ClosingFreesTheSlotTakenAtOpen) {
  auto first = head.openHandle();
  auto second = head.openHandle();
  EXPECT_EQ(first->currentDlci(), 1);
  EXPECT_EQ(second->currentDlci(), 2);
  first->setDlcis(9, 9, 9);
  EXPECT_TRUE(head.closeHandle(first));
  EXPECT_FALSE(head.closeHandle(first));
  EXPECT_EQ(head.openHandle()->currentDlci(), 1);
  // A closed handle still held by a waiter stays usable memory and is woken.
  EXPECT_TRUE(first->readSignal().wait(0));
}

TEST(CriticalErrorReport, CodesAreReadInTheOrderTheyCame) {
  SteppedEnvironment environment;
  CriticalErrorReport report(environment);
  report.post(CriticalErrorCode::DeviceRemoved);
  report.post(CriticalErrorCode::DeviceBack);
  EXPECT_EQ(report.query(0), CriticalErrorCode::DeviceRemoved);
  EXPECT_EQ(report.query(0), CriticalErrorCode::DeviceBack);
  EXPECT_EQ(report.query(100), std::nullopt);
  EXPECT_EQ(environment.now, 100u);
  report.post(CriticalErrorCode::GprsStart);
  report.cancel();
  EXPECT_EQ(report.query(kWaitForever), CriticalErrorCode::None);
  for (int i = 0; i < 40; ++i) report.post(CriticalErrorCode::GprsStart);
  EXPECT_EQ(report.pending(), CriticalErrorReport::kMaxPending);
}

TEST_F(MultiplexerTest, DataCountersNotifyAfterMoreThanFiftyOctets) {
  start();
  auto gsmReceived = environment.createSignal(false, false);
  auto gprsSent = environment.createSignal(false, false);
  head.counters().setNotification(TrafficCounters::GsmReceived, gsmReceived.get());
  head.counters().setNotification(TrafficCounters::GprsSent, gprsSent.get());
  com->selectChannel(Channel::GsmData);
  modem.toHandheld(modemData(41, std::vector<uint8_t>(49, 'x')));
  environment.runUntilIdle();
  EXPECT_EQ(readAll(*com).size(), 49u);
  EXPECT_FALSE(gsmReceived->wait(0));
  modem.toHandheld(modemData(41, std::vector<uint8_t>(2, 'x')));
  environment.runUntilIdle();
  readAll(*com);
  EXPECT_TRUE(gsmReceived->wait(0));
  com->selectChannel(Channel::GprsData);
  EXPECT_EQ(head.channelWrite(*com, std::vector<uint8_t>(60, 'y')), 60);
  EXPECT_TRUE(gprsSent->wait(0));
  EXPECT_EQ(head.counters().values(), (std::array<uint32_t, 4>{0, 51, 60, 0}));
  head.counters().zero();
  EXPECT_EQ(head.counters().values(), (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

// The read dump of the parent port's frames, with a PIN that the modem's
// echo carries across two frames.
class DumpRecorder final : public TraceLog {
 public:
  uint32_t mask() const override { return kTraceReadDump; }
  void writeLine(std::string_view) override {}
  void hexDump(std::span<const uint8_t> octets) override { dumped.insert(dumped.end(), octets.begin(), octets.end()); }
  std::vector<uint8_t> dumped;
};

TEST(MultiplexerReadDump, AnEchoedPinSplitAcrossFramesIsMasked) {
  ScriptedModem modem;
  SteppedEnvironment environment;
  DumpRecorder trace;
  MPXHead head{modem, environment, trace};
  head.receive(concat({modemData(9, text("AT+CPIN=\"12")), modemData(9, text("34\"\r\r\nOK\r\n"))}));
  EXPECT_EQ(trace.dumped, concat({bytes({0xF9, 0x25, 0xEF, 0x17}), text("AT+CPIN=\"**"), bytes({0xF9}),
                                  bytes({0xF9, 0x25, 0xEF, 0x15}), text("**\"\r\r\nOK\r\n"), bytes({0xF9})}));
}

}  // namespace
}  // namespace chanmux
