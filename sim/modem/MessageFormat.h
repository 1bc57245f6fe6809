#pragma once
// How 27.005 presents a short message: the text-mode header lines of +CMGR,
// +CMGL, +CMT and +CDS, the data (characters in the host's set, or
// hexadecimal for 8-bit, UCS2 and user-data headers), and the PDU of PDU mode
// (23.040).

#include <optional>
#include <string>
#include <string_view>

#include "modem/CharacterSet.h"
#include "modem/MessageStore.h"

namespace hdk::sim {

inline constexpr int kUdhi = 0x40;  // 23.040 9.2.3.23 TP-UDHI in the first octet

// 23.038 4: 0 default alphabet, 1 8-bit data, 2 UCS2.
int dcsAlphabet(int dcs);
bool dataIsHex(const ShortMessage& message);
// Text mode's <data> and <length>.
std::string messageData(const ShortMessage& message, CharacterSet set);
int messageLength(const ShortMessage& message);

// 23.040 9.2.3.24: the user data as the TPDU carries it (header with its
// length octet, then the text, septets packed after the header's fill bits),
// and its TP-UDL (septets for the default alphabet, octets otherwise).
std::string userData(const ShortMessage& message, int& udl);
// The reverse, by the message's coding scheme and first octet: its header and
// text. False when the data is shorter than `udl` says or the header overruns.
bool readUserData(std::string_view data, int udl, ShortMessage& message);

// Each returns the information text after the command's prefix and ": ",
// followed by CR LF and the data where the message has data. Texts and
// addresses are in the host's character set.
std::string cmgrText(const ShortMessage& message, bool showHeader, CharacterSet set);
std::string cmglText(int index, const ShortMessage& message, bool showHeader, CharacterSet set);
std::string cmtText(const ShortMessage& message, bool showHeader, CharacterSet set);
std::string cdsText(const ShortMessage& report, CharacterSet set);

// PDU mode: the service-centre address followed by the TPDU, as hexadecimal,
// and the TPDU length in octets.
std::string messagePdu(const ShortMessage& message, int& tpduLength);
// A PDU-mode message as the host gives it (the service-centre address and an
// SMS-SUBMIT or SMS-DELIVER TPDU, 23.040 9.2.2), read into its fields with
// the octets kept. Nothing when it is not a well-formed SUBMIT or DELIVER.
std::optional<ShortMessage> messageFromPdu(std::string_view octets);
std::string encodeAddress(const std::string& number, int type, bool lengthInOctets);

}  // namespace hdk::sim
