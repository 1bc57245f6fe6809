#pragma once
// Identity, secrets and timings of one simulated modem. Every timing is on the
// modem's own clock, so a test can step through them by hand.

#include <string>
#include <vector>

#include "modem/ModemClock.h"

namespace hdk::sim {

struct OperatorInfo {
  std::string numeric;     // MCC+MNC, "00101"
  std::string longName;
  std::string shortName;
  bool forbidden = false;  // listed with +COPS=? status 3 and refused on manual selection
};

struct ModemSettings {
  // Identity (27.007 5.x, and the vendor information lines).
  std::string manufacturer = "Velmor";
  std::string model = "eDRO Halcyon Deck for GSM/GPRS";
  std::string imei = "490154203237518";
  std::string imsi = "001010123456789";
  std::string iccid = "8900101234567890123";  // 51.011 EF ICCID
  std::string serviceProviderName = "Test Network One";  // EF SPN, at most 16 characters
  std::string ownNumber = "+15550100";
  std::string ownNumberAlpha = "Own";
  std::string firmwareRevision = "HDX 2.31";
  std::string firmwareVersion = "2.31.07";
  std::string hardwareVersion = "B2";
  // Lines of ATI and ATI3, one identity string per line.
  std::vector<std::string> identityLines = {"Velmor", "eDRO", "Halcyon Deck for GSM/GPRS", "Tri-Band GSM/GPRS"};

  // SIM secrets and counters (27.007 +CPIN, +CLCK, +CPWD).
  bool simInserted = true;
  bool pinEnabled = true;
  std::string pin = "1234";
  std::string puk = "12345678";
  std::string pin2 = "5678";
  std::string puk2 = "87654321";
  std::string networkPassword = "0000";  // call barring password
  int pinAttempts = 3;
  int pukAttempts = 10;

  std::string serviceCentre = "+15550199";
  std::string voiceMailNumber = "+15550123";
  int smsCapacity = 30;
  int phoneBookCapacity = 250;
  int fixedDialingCapacity = 10;
  int phoneBookNumberLength = 20;
  int phoneBookTextLength = 14;

  // The network.
  std::vector<OperatorInfo> operators = {
      {"00101", "Test Network One", "TestNet1", false},
      {"00102", "Test Network Two", "TestNet2", false},
      {"00103", "Barred Network", "Barred", true},
  };
  std::string homeOperator = "00101";
  std::string locationAreaCode = "1A2B";
  std::string cellId = "00C3";
  int signalRssi = 20;
  int signalBer = 0;
  int batteryLevel = 80;
  int batteryStatus = 0;  // +CBC <bcs>: 0 on battery, 1 charging, 2 no battery, 3 power fault
  int band = 4;           // vendor band: 1 900, 2 1800, 3 1900, 4 900/1800, 5 900/1900
  std::vector<std::string> gprsClasses = {"B", "CG", "CC"};
  bool gprsAutoAttach = true;  // attach to GPRS as soon as the network is registered

  // The network's date and time when the modem is made, as "yy/MM/dd,hh:mm:ss±zz";
  // empty: the computer's local time.
  std::string networkTime;

  // Timings.
  // The network registers the SIM's identity, so a modem reports itself
  // registered only once it has read the SIM's files, whichever delay is longer.
  Milliseconds registrationDelay{1500};  // PIN accepted -> registered (searching meanwhile)
  Milliseconds simReadyDelay{2000};      // PIN accepted -> phone book and messages ready
  Milliseconds phoneBookReadDelay{0};    // +CPBR of locations -> its answer (the SIM's records are read)
  Milliseconds alertDelay{1000};         // ATD -> the remote party is alerted
  Milliseconds autoAnswerDelay{0};       // 0: outgoing calls wait for the control interface
  Milliseconds ringInterval{3000};
  Milliseconds ringIndicatorPulse{1000};
  Milliseconds smsSendDelay{500};        // Ctrl-Z -> +CMGS
  Milliseconds smsAckTimeout{15000};     // +CMT shown -> the network gives up on +CNMA (24.011 TR2M)
  Milliseconds ussdAnswerDelay{500};
  Milliseconds dataConnectDelay{300};    // ATD of a data call -> CONNECT
  std::size_t maxCommandLine = 1024;     // longer lines end in ERROR (V.250 5.2.1)

  // Multiplexer (27.010 basic option, +CMUX defaults).
  std::size_t n1 = 31;
  int unsolicitedDlci = 1;   // where unsolicited results go while multiplexed
  int csdDataDlci = 41;      // the channel that carries a circuit-switched data call
  int gprsDataDlci = 49;     // the channel that carries packet data
  int wakeFlags = 2;         // flags sent back when the host wakes the link with flags
};

}  // namespace hdk::sim
