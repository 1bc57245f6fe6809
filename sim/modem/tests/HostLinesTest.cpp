// The lines the host sends at start-up, for information, for the hardware
// test and for messages, each with the answer a modem in the given state
// gives. The SIM has no PIN lock here so the modem registers by itself.

#include "ModemFixture.h"

namespace hdk::sim::testing {
namespace {

ModemSettings withoutPin() {
  ModemSettings s;
  s.pinEnabled = false;
  return s;
}

class HostLines : public ModemFixture {
protected:
  HostLines() : ModemFixture(withoutPin()) {
    send("ATE0\r");
    advance(3000);
  }
};

TEST_F(HostLines, StartUpInformationAndHardwareTestLines) {
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"ATE0;+CMEE=1;_QPDI=1;+CSMINS=1;_QBSI=1\r", "\r\nOK\r\n"},
      {"AT+CREG?\r", "\r\n+CREG: 0,1\r\n\r\nOK\r\n"},
      {"AT+CBC\r", "\r\n+CBC: 0,80\r\n\r\nOK\r\n"},
      {"AT+CREG=1;+CLIP=1;+COLP=1;+CGREG=1;+CCWA=1\r", "\r\nOK\r\n"},
      {"AT+CMGF=1;+CNMI=1,1,2,1;+CSDH=1;_QSQI=1\r", "\r\nOK\r\n"},
      {"AT_QBBCCI=1;_QPONI=1\r", "\r\n_QPON: 0,D4F29C0E7296E9F7B77C0D7ABACB,16\r\n\r\nOK\r\n"},
      {"AT+STRT=200;+CUSD=1;+STPD=5,1F7FFF7F7F\r", "\r\nOK\r\n"},
      {"AT_QSBM?;+CGCLASS?;+CREG?;+CGREG?;+CIMI\r",
       "\r\n_QSBM: 4\r\n\r\n+CGCLASS: \"B\"\r\n\r\n+CREG: 1,1\r\n\r\n+CGREG: 1,1\r\n\r\n001010123456789\r\n\r\nOK\r\n"},
      {"AT+CGSMS?\r", "\r\n+CGSMS: 3\r\n\r\nOK\r\n"},
      {"AT+CGSN\r", "\r\n490154203237518\r\n\r\nOK\r\n"},
      {"AT+CIMI\r", "\r\n001010123456789\r\n\r\nOK\r\n"},
      {"AT_QFPV\r", "\r\n_QFPV: 2.31.07\r\n\r\nOK\r\n"},
      {"AT_QHWV\r", "\r\n_QHWV: B2\r\n\r\nOK\r\n"},
      {"AT_QBLS\r", "\r\n_QBLS: 1,1,1\r\n\r\nOK\r\n"},
      {"AT+CPBS=\"SM\"\r", "\r\nOK\r\n"},
      {"AT+CNUM\r", "\r\n+CNUM: \"Own\",\"+15550100\",145\r\n\r\nOK\r\n"},
      {"ATI\r", "\r\nVelmor\r\neDRO\r\nHalcyon Deck for GSM/GPRS\r\nTri-Band GSM/GPRS\r\nFirmware Revision: HDX 2.31\r\n\r\nOK\r\n"},
      {"AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
      {"AT_QSBM?\r", "\r\n_QSBM: 4\r\n\r\nOK\r\n"},
      {"AT+CGREG?\r", "\r\n+CGREG: 1,1\r\n\r\nOK\r\n"},
      {"AT+CGACT?\r", "\r\nOK\r\n"},
      {"AT+CLCC\r", "\r\nOK\r\n"},
      {"AT+CCVM?\r", "\r\n+CCVM: 1,\"+15550123\"\r\n\r\nOK\r\n"},
      {"AT+CSCA?\r", "\r\n+CSCA: \"+15550199\",145\r\n\r\nOK\r\n"},
      {"AT+CPMS?\r", "\r\n+CPMS: \"SM\",0,30,\"SM\",0,30,\"SM\",0,30\r\n\r\nOK\r\n"},
      {"AT+CMGF=1;+CSMP=17,167\r", "\r\nOK\r\n"},
      {"AT+CSCB=0;+CSCB?\r", "\r\n+CSCB: 0,\"\",\"0-255\"\r\n\r\nOK\r\n"},
      {"AT+CPBR=?\r", "\r\n+CPBR: (1-250),20,14\r\n\r\nOK\r\n"},
      {"AT+CPBW=3,\"+15550177\",,\"Ann\";+CPBR=1,5\r", "\r\n+CPBR: 3,\"+15550177\",145,\"Ann\"\r\n\r\nOK\r\n"},
      {"AT+CPBW=3;+CPBR=1,5\r", "\r\nOK\r\n"},
      {"ATZE0V1&C1&D2X4S7=255\r", "\r\nOK\r\n"},
      {"AT+CGDCONT=1,,\"internet\"\r", "\r\nOK\r\n"},
      {"AT+CGQMIN=1,,,,,;+CGQREQ=1,,,,,\r", "\r\nOK\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(send(c.line), c.answer);
  }
}

}  // namespace
}  // namespace hdk::sim::testing
