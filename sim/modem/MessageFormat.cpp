#include "modem/MessageFormat.h"

#include "modem/GsmPacking.h"
#include "modem/TypeOfAddress.h"

namespace hdk::sim {
namespace {

constexpr int kUdhi = 0x40;

std::string q(const std::string& text) { return "\"" + text + "\""; }
std::string n(int value) { return std::to_string(value); }

// Swapped semi-octets of a digit string, padded with F (23.040 9.1.2.3).
std::string semiOctets(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int lo = digits[i] - '0';
    const int hi = i + 1 < digits.size() ? digits[i + 1] - '0' : 0xF;
    out.push_back(static_cast<char>((hi << 4) | (lo & 0xF)));
  }
  return out;
}

// "yy/MM/dd,hh:mm:ss+zz" to the seven octets of 23.040 9.2.3.11.
std::string timestampOctets(const std::string& scts) {
  std::string digits;
  bool negative = false;
  for (std::size_t i = 0; i < scts.size(); ++i) {
    const char c = scts[i];
    if (c >= '0' && c <= '9') digits.push_back(c);
    if (c == '-' && i > 16) negative = true;
  }
  while (digits.size() < 14) digits.push_back('0');
  digits.resize(14);
  std::string out = semiOctets(digits);
  if (negative) out[6] = static_cast<char>(out[6] | 0x08);
  return out;
}

}  // namespace

int dcsAlphabet(int dcs) {
  if ((dcs & 0xC0) == 0) return (dcs >> 2) & 3;
  if ((dcs & 0xF0) == 0xF0) return (dcs & 0x04) ? 1 : 0;
  if ((dcs & 0xF0) == 0xE0) return 2;
  return 0;
}

bool dataIsHex(const ShortMessage& m) { return dcsAlphabet(m.dcs) != 0 || (m.firstOctet & kUdhi); }

std::string messageData(const ShortMessage& m) { return dataIsHex(m) ? toHex(m.text) : m.text; }

int messageLength(const ShortMessage& m) { return static_cast<int>(m.text.size()); }

std::string cmgrText(const ShortMessage& m, bool showHeader) {
  std::string line = q(statText(m.stat)) + ",";
  switch (m.kind) {
    case ShortMessage::Kind::Deliver:
      line += q(m.address) + "," + (m.alpha.empty() ? "" : q(m.alpha)) + "," + q(m.scts);
      if (showHeader) {
        line += "," + n(m.addressType) + "," + n(m.firstOctet) + "," + n(m.pid) + "," + n(m.dcs) + "," + q(m.sca) +
                "," + n(m.scaType) + "," + n(messageLength(m));
      }
      break;
    case ShortMessage::Kind::Submit:
      line += q(m.address) + "," + (m.alpha.empty() ? "" : q(m.alpha));
      if (showHeader) {
        line += "," + n(m.addressType) + "," + n(m.firstOctet) + "," + n(m.pid) + "," + n(m.dcs) + "," + n(m.vp) +
                "," + q(m.sca) + "," + n(m.scaType) + "," + n(messageLength(m));
      }
      break;
    case ShortMessage::Kind::StatusReport:
      return line + n(m.firstOctet) + "," + n(m.mr) + "," + q(m.address) + "," + n(m.addressType) + "," + q(m.scts) +
             "," + q(m.dischargeTime) + "," + n(m.status);
  }
  return line + "\r\n" + messageData(m);
}

std::string cmglText(int index, const ShortMessage& m, bool showHeader) {
  std::string line = n(index) + "," + q(statText(m.stat)) + ",";
  if (m.kind == ShortMessage::Kind::StatusReport) {
    return line + n(m.firstOctet) + "," + n(m.mr) + "," + q(m.address) + "," + n(m.addressType) + "," + q(m.scts) +
           "," + q(m.dischargeTime) + "," + n(m.status);
  }
  line += q(m.address) + "," + (m.alpha.empty() ? "" : q(m.alpha)) + "," +
          (m.kind == ShortMessage::Kind::Deliver ? q(m.scts) : "");
  if (showHeader) line += "," + n(m.addressType) + "," + n(messageLength(m));
  return line + "\r\n" + messageData(m);
}

std::string cmtText(const ShortMessage& m, bool showHeader) {
  std::string line = q(m.address) + "," + (m.alpha.empty() ? "" : q(m.alpha)) + "," + q(m.scts);
  if (showHeader) {
    line += "," + n(m.addressType) + "," + n(m.firstOctet) + "," + n(m.pid) + "," + n(m.dcs) + "," + q(m.sca) + "," +
            n(m.scaType) + "," + n(messageLength(m));
  }
  return line + "\r\n" + messageData(m);
}

std::string cdsText(const ShortMessage& r) {
  return n(r.firstOctet) + "," + n(r.mr) + "," + (r.address.empty() ? "" : q(r.address)) + "," +
         (r.address.empty() ? "" : n(r.addressType)) + "," + q(r.scts) + "," + q(r.dischargeTime) + "," + n(r.status);
}

std::string encodeAddress(const std::string& number, int type, bool lengthInOctets) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  const int typeOctet = number.starts_with('+') ? 0x91 : (type & 0xFF);
  const std::string packed = semiOctets(digits);
  std::string out;
  if (lengthInOctets) {
    if (digits.empty()) return std::string(1, '\0');
    out.push_back(static_cast<char>(packed.size() + 1));
  } else {
    out.push_back(static_cast<char>(digits.size()));
  }
  out.push_back(static_cast<char>(typeOctet));
  return out + packed;
}

std::string messagePdu(const ShortMessage& m, int& tpduLength) {
  std::string tpdu;
  const bool septets = dcsAlphabet(m.dcs) == 0 && !(m.firstOctet & kUdhi);
  auto userData = [&] {
    tpdu.push_back(static_cast<char>(m.text.size()));
    tpdu += septets ? packSeptets(m.text) : m.text;
  };
  switch (m.kind) {
    case ShortMessage::Kind::Deliver:
      tpdu.push_back(static_cast<char>(m.firstOctet & ~0x03));
      tpdu += encodeAddress(m.address, m.addressType, false);
      tpdu.push_back(static_cast<char>(m.pid));
      tpdu.push_back(static_cast<char>(m.dcs));
      tpdu += timestampOctets(m.scts);
      userData();
      break;
    case ShortMessage::Kind::Submit:
      tpdu.push_back(static_cast<char>((m.firstOctet & ~0x03) | 0x01));
      tpdu.push_back(static_cast<char>(m.mr));
      tpdu += encodeAddress(m.address, m.addressType, false);
      tpdu.push_back(static_cast<char>(m.pid));
      tpdu.push_back(static_cast<char>(m.dcs));
      if ((m.firstOctet & 0x18) == 0x10) tpdu.push_back(static_cast<char>(m.vp));
      userData();
      break;
    case ShortMessage::Kind::StatusReport:
      tpdu.push_back(static_cast<char>((m.firstOctet & ~0x03) | 0x02));
      tpdu.push_back(static_cast<char>(m.mr));
      tpdu += encodeAddress(m.address, m.addressType, false);
      tpdu += timestampOctets(m.scts);
      tpdu += timestampOctets(m.dischargeTime);
      tpdu.push_back(static_cast<char>(m.status));
      break;
  }
  tpduLength = static_cast<int>(tpdu.size());
  return toHex(encodeAddress(m.sca, m.scaType, true) + tpdu);
}

std::optional<ShortMessage> submitFromPdu(std::string_view octets) {
  constexpr int kMtiMask = 0x03, kMtiSubmit = 0x01;
  constexpr int kVpfMask = 0x18, kVpfRelative = 0x10;
  std::size_t at = 0;
  const auto next = [&](std::size_t n) -> std::optional<std::string_view> {
    if (octets.size() - at < n) return std::nullopt;
    const std::string_view part = octets.substr(at, n);
    at += n;
    return part;
  };
  const auto octet = [&]() -> std::optional<int> {
    const auto part = next(1);
    if (!part) return std::nullopt;
    return static_cast<unsigned char>((*part)[0]);
  };
  const auto scaLength = octet();
  if (!scaLength || !next(static_cast<std::size_t>(*scaLength))) return std::nullopt;
  ShortMessage m;
  m.kind = ShortMessage::Kind::Submit;
  const auto fo = octet();
  const auto mr = octet();
  const auto digits = octet();
  const auto type = octet();
  if (!fo || (*fo & kMtiMask) != kMtiSubmit || !mr || !digits || !type) return std::nullopt;
  const auto bcd = next(static_cast<std::size_t>(*digits + 1) / 2);
  if (!bcd) return std::nullopt;
  m.firstOctet = *fo;
  m.addressType = *type;
  // 23.040 9.1.2.5: semi-octets, low nibble first; 'F' fills an odd count.
  static constexpr char kDigits[] = "0123456789*#abc";
  if (*type == kInternationalNumber) m.address = "+";
  for (int i = 0; i < *digits; ++i) {
    const int nibble = (static_cast<unsigned char>((*bcd)[static_cast<std::size_t>(i / 2)]) >> (i % 2 ? 4 : 0)) & 0xF;
    if (nibble == 0xF) return std::nullopt;
    m.address.push_back(kDigits[nibble]);
  }
  const auto pid = octet();
  const auto dcs = octet();
  if (!pid || !dcs) return std::nullopt;
  m.pid = *pid;
  m.dcs = *dcs;
  // 23.040 9.2.3.3: no validity period, one relative octet, or seven.
  const int vpf = *fo & kVpfMask;
  if (vpf == kVpfRelative) {
    const auto vp = octet();
    if (!vp) return std::nullopt;
    m.vp = *vp;
  } else if (vpf != 0 && !next(7)) {
    return std::nullopt;
  }
  const auto udl = octet();
  if (!udl) return std::nullopt;
  const std::string_view data = octets.substr(at);
  // Text mode holds default-alphabet data as characters and everything else
  // (8-bit, UCS2, data with a header) as octets: so does this.
  if (dcsAlphabet(m.dcs) == 0 && !(*fo & kUdhi)) {
    auto text = unpackSeptets(data, static_cast<std::size_t>(*udl));
    if (!text) return std::nullopt;
    m.text = std::move(*text);
  } else {
    const std::size_t length = dcsAlphabet(m.dcs) == 0 ? (static_cast<std::size_t>(*udl) * 7 + 7) / 8
                                                       : static_cast<std::size_t>(*udl);
    if (data.size() < length) return std::nullopt;
    m.text = std::string(data.substr(0, length));
  }
  return m;
}

}  // namespace hdk::sim
