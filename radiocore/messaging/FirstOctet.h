// 23.040 first-octet bits the messages sent and read share.
#pragma once

namespace FirstOctet {

// Reply path (TP-RP): the answer goes through the sender's service centre.
inline constexpr int kReplyPath = 0x80;
// Status report request (TP-SRR) of an SMS-SUBMIT.
inline constexpr int kStatusReportRequest = 0x20;

}  // namespace FirstOctet
