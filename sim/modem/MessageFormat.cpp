#include "modem/MessageFormat.h"

#include <cstdio>

#include "modem/GsmPacking.h"
#include "modem/TypeOfAddress.h"

namespace hdk::sim {
namespace {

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

// The reverse: the time zone's sign is bit 3 of its octet.
std::string timestampText(std::string_view octets) {
  int v[7];
  for (int i = 0; i < 7; ++i) {
    const auto o = static_cast<unsigned char>(octets[static_cast<std::size_t>(i)]);
    v[i] = (i == 6 ? (o & 0x07) : (o & 0x0F)) * 10 + (o >> 4);
  }
  const bool negative = static_cast<unsigned char>(octets[6]) & 0x08;
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d,%02d:%02d:%02d%c%02d", v[0] % 100, v[1] % 100, v[2] % 100,
                v[3] % 100, v[4] % 100, v[5] % 100, negative ? '-' : '+', v[6] % 100);
  return text;
}

constexpr int kTypeAlphanumeric = 0x50;  // 23.040 9.1.2.5 type of number 101

bool alphanumeric(int type) { return (type & 0x70) == kTypeAlphanumeric; }

// Octets taken in order from a PDU; every read says whether there were enough.
class PduReader {
public:
  explicit PduReader(std::string_view octets) : octets_(octets) {}

  std::optional<std::string_view> take(std::size_t n) {
    if (octets_.size() - at_ < n) return std::nullopt;
    const std::string_view part = octets_.substr(at_, n);
    at_ += n;
    return part;
  }
  std::optional<int> octet() {
    const auto part = take(1);
    if (!part) return std::nullopt;
    return static_cast<unsigned char>((*part)[0]);
  }
  std::string_view rest() const { return octets_.substr(at_); }

  // 23.040 9.1.2.5: an address of `semiOctets` semi-octets, low nibble
  // first, 'F' filling an odd count; alphanumeric ones are packed septets.
  std::optional<std::string> address(int semiOctets, int type) {
    const auto value = take(static_cast<std::size_t>(semiOctets + 1) / 2);
    if (!value) return std::nullopt;
    if (alphanumeric(type)) return unpackSeptets(*value, static_cast<std::size_t>(semiOctets) * 4 / 7);
    static constexpr char kDigits[] = "0123456789*#abc";
    std::string out = type == kInternationalNumber ? "+" : "";
    for (int i = 0; i < semiOctets; ++i) {
      const int nibble = (static_cast<unsigned char>((*value)[static_cast<std::size_t>(i / 2)]) >> (i % 2 ? 4 : 0)) & 0xF;
      if (nibble == 0xF && i == semiOctets - 1) break;  // an octet count leaves the filler
      if (nibble == 0xF) return std::nullopt;
      out.push_back(kDigits[nibble]);
    }
    return out;
  }

private:
  std::string_view octets_;
  std::size_t at_ = 0;
};

// Septets the header takes in 7-bit user data, fill bits included.
std::size_t headerSeptets(std::size_t headerOctets) { return (headerOctets * 8 + 6) / 7; }

}  // namespace

int dcsAlphabet(int dcs) {
  // 00xx and 01xx (marked for deletion) carry the alphabet in bits 3 and 2.
  if ((dcs & 0x80) == 0) return (dcs >> 2) & 3;
  if ((dcs & 0xF0) == 0xF0) return (dcs & 0x04) ? 1 : 0;
  if ((dcs & 0xF0) == 0xE0) return 2;
  return 0;
}

bool dataIsHex(const ShortMessage& m) { return dcsAlphabet(m.dcs) != 0 || (m.firstOctet & kUdhi); }

std::string userData(const ShortMessage& m, int& udl) {
  const bool udhi = m.firstOctet & kUdhi;
  const std::string header = udhi ? std::string(1, static_cast<char>(m.udh.size())) + m.udh : std::string();
  if (dcsAlphabet(m.dcs) != 0) {
    udl = static_cast<int>(header.size() + m.text.size());
    return header + m.text;
  }
  // The header's septets are packed as zeros and then overwritten: the fill
  // bits after it stay zero.
  const std::size_t skip = headerSeptets(header.size());
  std::string packed = packSeptets(std::string(skip, '\0') + m.text);
  packed.replace(0, header.size(), header);
  udl = static_cast<int>(skip + m.text.size());
  return packed;
}

bool readUserData(std::string_view data, int udl, ShortMessage& m) {
  const bool septets = dcsAlphabet(m.dcs) == 0;
  const auto length = static_cast<std::size_t>(udl);
  if (data.size() < (septets ? (length * 7 + 7) / 8 : length)) return false;
  std::size_t headerOctets = 0;
  m.udh.clear();
  if (m.firstOctet & kUdhi) {
    if (data.empty()) return false;
    headerOctets = 1 + static_cast<unsigned char>(data[0]);
    if (headerOctets > data.size() || (septets ? headerSeptets(headerOctets) : headerOctets) > length) return false;
    m.udh = std::string(data.substr(1, headerOctets - 1));
  }
  if (!septets) {
    m.text = std::string(data.substr(headerOctets, length - headerOctets));
    return true;
  }
  auto all = unpackSeptets(data, length);
  if (!all) return false;
  m.text = all->substr(headerSeptets(headerOctets));
  return true;
}

std::string messageData(const ShortMessage& m, CharacterSet set) {
  if (!dataIsHex(m)) return toHostText(m.text, set);
  int udl = 0;
  return toHex(userData(m, udl));
}

int messageLength(const ShortMessage& m) {
  if (!dataIsHex(m)) return static_cast<int>(m.text.size());
  int udl = 0;
  return static_cast<int>(userData(m, udl).size());
}

std::string cmgrText(const ShortMessage& m, bool showHeader, CharacterSet set) {
  const auto a = [&](const std::string& text) { return q(toHostText(text, set)); };
  std::string line = q(statText(m.stat)) + ",";
  switch (m.kind) {
    case ShortMessage::Kind::Deliver:
      line += a(m.address) + "," + (m.alpha.empty() ? "" : a(m.alpha)) + "," + q(m.scts);
      if (showHeader) {
        line += "," + n(m.addressType) + "," + n(m.firstOctet) + "," + n(m.pid) + "," + n(m.dcs) + "," + a(m.sca) +
                "," + n(m.scaType) + "," + n(messageLength(m));
      }
      break;
    case ShortMessage::Kind::Submit:
      line += a(m.address) + "," + (m.alpha.empty() ? "" : a(m.alpha));
      if (showHeader) {
        line += "," + n(m.addressType) + "," + n(m.firstOctet) + "," + n(m.pid) + "," + n(m.dcs) + "," + n(m.vp) +
                "," + a(m.sca) + "," + n(m.scaType) + "," + n(messageLength(m));
      }
      break;
    case ShortMessage::Kind::StatusReport:
      return line + n(m.firstOctet) + "," + n(m.mr) + "," + a(m.address) + "," + n(m.addressType) + "," + q(m.scts) +
             "," + q(m.dischargeTime) + "," + n(m.status);
  }
  return line + "\r\n" + messageData(m, set);
}

std::string cmglText(int index, const ShortMessage& m, bool showHeader, CharacterSet set) {
  const auto a = [&](const std::string& text) { return q(toHostText(text, set)); };
  std::string line = n(index) + "," + q(statText(m.stat)) + ",";
  if (m.kind == ShortMessage::Kind::StatusReport) {
    return line + n(m.firstOctet) + "," + n(m.mr) + "," + a(m.address) + "," + n(m.addressType) + "," + q(m.scts) +
           "," + q(m.dischargeTime) + "," + n(m.status);
  }
  line += a(m.address) + "," + (m.alpha.empty() ? "" : a(m.alpha)) + "," +
          (m.kind == ShortMessage::Kind::Deliver ? q(m.scts) : "");
  if (showHeader) line += "," + n(m.addressType) + "," + n(messageLength(m));
  return line + "\r\n" + messageData(m, set);
}

std::string cmtText(const ShortMessage& m, bool showHeader, CharacterSet set) {
  const auto a = [&](const std::string& text) { return q(toHostText(text, set)); };
  std::string line = a(m.address) + "," + (m.alpha.empty() ? "" : a(m.alpha)) + "," + q(m.scts);
  if (showHeader) {
    line += "," + n(m.addressType) + "," + n(m.firstOctet) + "," + n(m.pid) + "," + n(m.dcs) + "," + a(m.sca) + "," +
            n(m.scaType) + "," + n(messageLength(m));
  }
  return line + "\r\n" + messageData(m, set);
}

std::string cdsText(const ShortMessage& r, CharacterSet set) {
  return n(r.firstOctet) + "," + n(r.mr) + "," + (r.address.empty() ? "" : q(toHostText(r.address, set))) + "," +
         (r.address.empty() ? "" : n(r.addressType)) + "," + q(r.scts) + "," + q(r.dischargeTime) + "," + n(r.status);
}

std::string encodeAddress(const std::string& number, int type, bool lengthInOctets) {
  if (alphanumeric(type) && !lengthInOctets) {
    const std::string packed = packSeptets(number);
    // The length counts the semi-octets the packed septets fill.
    const std::string out{static_cast<char>((number.size() * 7 + 3) / 4), static_cast<char>(type & 0xFF)};
    return out + packed.substr(0, (number.size() * 7 + 7) / 8);
  }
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
  if (!m.pdu.empty()) {
    tpduLength = static_cast<int>(m.pdu.size()) - 1 - static_cast<unsigned char>(m.pdu[0]);
    return toHex(m.pdu);
  }
  std::string tpdu;
  auto appendUserData = [&] {
    int udl = 0;
    const std::string data = userData(m, udl);
    tpdu.push_back(static_cast<char>(udl));
    tpdu += data;
  };
  switch (m.kind) {
    case ShortMessage::Kind::Deliver:
      tpdu.push_back(static_cast<char>(m.firstOctet & ~0x03));
      tpdu += encodeAddress(m.address, m.addressType, false);
      tpdu.push_back(static_cast<char>(m.pid));
      tpdu.push_back(static_cast<char>(m.dcs));
      tpdu += timestampOctets(m.scts);
      appendUserData();
      break;
    case ShortMessage::Kind::Submit:
      tpdu.push_back(static_cast<char>((m.firstOctet & ~0x03) | 0x01));
      tpdu.push_back(static_cast<char>(m.mr));
      tpdu += encodeAddress(m.address, m.addressType, false);
      tpdu.push_back(static_cast<char>(m.pid));
      tpdu.push_back(static_cast<char>(m.dcs));
      if ((m.firstOctet & 0x18) == 0x10) tpdu.push_back(static_cast<char>(m.vp));
      appendUserData();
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

std::optional<ShortMessage> messageFromPdu(std::string_view octets) {
  constexpr int kMtiMask = 0x03, kMtiDeliver = 0x00, kMtiSubmit = 0x01;
  constexpr int kVpfMask = 0x18, kVpfRelative = 0x10;
  PduReader in(octets);
  ShortMessage m;
  m.pdu = std::string(octets);
  const auto scaLength = in.octet();
  if (!scaLength) return std::nullopt;
  if (*scaLength > 0) {
    const auto type = in.octet();
    // The length counts octets: the type and the semi-octet pairs.
    const int semiOctets = (*scaLength - 1) * 2;
    auto sca = type ? in.address(semiOctets, *type) : std::nullopt;
    if (!sca) return std::nullopt;
    m.sca = *sca;
    m.scaType = *type;
  } else {
    m.sca.clear();
  }
  const auto fo = in.octet();
  if (!fo) return std::nullopt;
  m.firstOctet = *fo;
  const int mti = *fo & kMtiMask;
  if (mti == kMtiSubmit) {
    m.kind = ShortMessage::Kind::Submit;
    m.stat = ShortMessage::Stat::StoUnsent;
    const auto mr = in.octet();
    if (!mr) return std::nullopt;
    m.mr = *mr;
  } else if (mti == kMtiDeliver) {
    m.kind = ShortMessage::Kind::Deliver;
  } else {
    return std::nullopt;
  }
  const auto digits = in.octet();
  const auto type = in.octet();
  if (!digits || !type) return std::nullopt;
  auto address = in.address(*digits, *type);
  if (!address) return std::nullopt;
  m.address = std::move(*address);
  m.addressType = *type;
  const auto pid = in.octet();
  const auto dcs = in.octet();
  if (!pid || !dcs) return std::nullopt;
  m.pid = *pid;
  m.dcs = *dcs;
  if (m.kind == ShortMessage::Kind::Deliver) {
    const auto scts = in.take(7);
    if (!scts) return std::nullopt;
    m.scts = timestampText(*scts);
  } else {
    // 23.040 9.2.3.3: no validity period, one relative octet, or seven.
    const int vpf = *fo & kVpfMask;
    if (vpf == kVpfRelative) {
      const auto vp = in.octet();
      if (!vp) return std::nullopt;
      m.vp = *vp;
    } else if (vpf != 0 && !in.take(7)) {
      return std::nullopt;
    }
  }
  const auto udl = in.octet();
  if (!udl || !readUserData(in.rest(), *udl, m)) return std::nullopt;
  return m;
}

}  // namespace hdk::sim
