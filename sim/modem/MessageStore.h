#pragma once
// Short messages on the SIM (storage "SM") and the 27.005 settings that shape
// how they are sent and reported.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hdk::sim {

struct ShortMessage {
  enum class Kind { Deliver, Submit, StatusReport };
  // 27.005 <stat>: the text form and the PDU-mode number share the order.
  enum class Stat { RecUnread = 0, RecRead = 1, StoUnsent = 2, StoSent = 3 };

  Kind kind = Kind::Deliver;
  Stat stat = Stat::RecUnread;
  std::string address;   // <oa> or <da> or <ra>
  int addressType = 129;
  std::string alpha;
  std::string scts;      // "yy/MM/dd,hh:mm:ss+zz"
  std::string sca;
  int scaType = 145;
  int firstOctet = 4;    // SMS-DELIVER
  int pid = 0;
  int dcs = 0;
  int vp = 167;
  // The user data: default-alphabet codes (0x1B before an extension code) for
  // 7-bit messages, octets for 8-bit and UCS2 ones; after the header, if any.
  std::string text;
  std::string udh;       // the user-data header's elements, without its length octet
  // As the host wrote it in PDU mode (service-centre address and TPDU): given
  // back unchanged.
  std::string pdu;
  int mr = 0;            // status report: message reference
  std::string dischargeTime;
  int status = 0;        // status report: TP-Status
};

const char* statText(ShortMessage::Stat stat);
std::optional<ShortMessage::Stat> statFromText(const std::string& text);

class MessageStore {
public:
  explicit MessageStore(int capacity) : capacity_(capacity) {}

  int capacity() const { return capacity_; }
  int used() const { return static_cast<int>(slots_.size()); }
  // Returns the location used, or nothing when the storage is full.
  std::optional<int> store(ShortMessage message);
  ShortMessage* at(int index);
  bool erase(int index);
  std::map<int, ShortMessage>& slots() { return slots_; }
  void clear() { slots_.clear(); }

  // 27.005 settings kept by the modem.
  int cmgf = 0;                                 // 0 PDU, 1 text
  int csms = 0;                                 // message service: 0 phase 2, 1 phase 2+
  bool csdh = false;
  int cnmi[5] = {0, 0, 0, 0, 0};                // mode, mt, bm, ds, bfr
  int smpFirstOctet = 17, smpVp = 167, smpPid = 0, smpDcs = 0;
  std::string sca;
  int scaType = 145;
  int nextReference = 0;
  // Cell broadcast: accepted message identifiers and coding schemes (+CSCB).
  std::vector<bool> cbIds = std::vector<bool>(65536, false);
  std::vector<bool> cbCodings = std::vector<bool>(256, true);
  // The network's reference of the last concatenated message it delivered.
  int concatenationReference = 0;
  // What went out with +CMGS and +CMSS, for the network side to inspect.
  std::vector<ShortMessage> sent;

  // Phase 2+ (+CSMS=1): a message or report shown directly waits for +CNMA;
  // the network holds further ones back until it comes.
  enum class Acknowledgement { Ack, Error, Timeout };
  std::optional<ShortMessage> awaitingAck;
  std::deque<ShortMessage> heldForAck;
  std::uint64_t ackTimer = 0;
  // What the network heard back for each message shown directly.
  std::vector<Acknowledgement> acknowledgements;
  // Messages for storage that came before the SIM's files were read: the
  // modem could not store them, and the network delivers them again once
  // the files are ready (23.040's retry after memory becomes available).
  std::deque<ShortMessage> heldForSim;

private:
  int capacity_;
  std::map<int, ShortMessage> slots_;
};

}  // namespace hdk::sim
