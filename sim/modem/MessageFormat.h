#pragma once
// How 27.005 presents a short message: the text-mode header lines of +CMGR,
// +CMGL, +CMT and +CDS, the data (characters, or hexadecimal for 8-bit, UCS2
// and user-data headers), and the PDU of PDU mode (23.040).

#include <optional>
#include <string>
#include <string_view>

#include "modem/MessageStore.h"

namespace hdk::sim {

// 23.038 4: 0 default alphabet, 1 8-bit data, 2 UCS2.
int dcsAlphabet(int dcs);
bool dataIsHex(const ShortMessage& message);
std::string messageData(const ShortMessage& message);
int messageLength(const ShortMessage& message);

// Each returns the information text after the command's prefix and ": ",
// followed by CR LF and the data where the message has data.
std::string cmgrText(const ShortMessage& message, bool showHeader);
std::string cmglText(int index, const ShortMessage& message, bool showHeader);
std::string cmtText(const ShortMessage& message, bool showHeader);
std::string cdsText(const ShortMessage& report);

// PDU mode: the service-centre address followed by the TPDU, as hexadecimal,
// and the TPDU length in octets.
std::string messagePdu(const ShortMessage& message, int& tpduLength);
// The network's reading of a PDU-mode submission (the service-centre address
// and an SMS-SUBMIT TPDU, 23.040 9.2.2.2): destination, parameters and the
// data as text mode holds it. Nothing when it is not a well-formed SUBMIT.
std::optional<ShortMessage> submitFromPdu(std::string_view octets);
std::string encodeAddress(const std::string& number, int type, bool lengthInOctets);

}  // namespace hdk::sim
