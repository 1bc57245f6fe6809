// 27.007 +CRSM, restricted SIM access: the elementary files hosts read, made
// from what the SIM holds (51.011 10: ICCID, IMSI, SPN, MSISDN, ADN, FDN and
// SMS), with GET RESPONSE as 51.011 9.2.1 describes an EF. Updates are not
// allowed through this command.

#include <algorithm>
#include <vector>

#include "modem/CommandHelpers.h"
#include "modem/GsmPacking.h"
#include "modem/MessageFormat.h"

namespace hdk::sim {
namespace {

constexpr int kReadBinary = 176;
constexpr int kReadRecord = 178;
constexpr int kGetResponse = 192;
constexpr int kStatus = 242;
constexpr int kAbsoluteRecord = 4;
constexpr std::size_t kNumberOctets = 10;  // the BCD number of a dialling-number record
constexpr std::size_t kSmsRecord = 176;

constexpr int kIccid = 0x2FE2;
constexpr int kImsi = 0x6F07;
constexpr int kSpn = 0x6F46;
constexpr int kMsisdn = 0x6F40;
constexpr int kAdn = 0x6F3A;
constexpr int kFdn = 0x6F3B;
constexpr int kSms = 0x6F3C;

struct Status {
  int sw1;
  int sw2;
};
constexpr Status kOk{0x90, 0x00};
constexpr Status kFileNotFound{0x94, 0x04};
constexpr Status kRecordNotFound{0x94, 0x02};
constexpr Status kOutOfRange{0x6B, 0x00};
constexpr Status kNotSupported{0x6D, 0x00};
constexpr Status kAccessNotFulfilled{0x98, 0x04};

// One EF: transparent (its contents) or linear fixed (its records).
struct ElementaryFile {
  bool records = false;
  std::string contents;
  std::vector<std::string> recordList;
  std::size_t recordLength = 0;
};

// Digits as BCD with the low nibble first (51.011 10.5.1), 'F' filling.
std::string swappedBcd(const std::string& digits, std::size_t octets) {
  std::string out(octets, static_cast<char>(0xFF));
  for (std::size_t i = 0; i < digits.size() && i / 2 < octets; ++i) {
    int nibble = 0xF;
    const char d = digits[i];
    if (d >= '0' && d <= '9') nibble = d - '0';
    else if (d == '*') nibble = 0xA;
    else if (d == '#') nibble = 0xB;
    auto& octet = reinterpret_cast<unsigned char&>(out[i / 2]);
    octet = i % 2 == 0 ? static_cast<unsigned char>((octet & 0xF0) | nibble)
                       : static_cast<unsigned char>((octet & 0x0F) | (nibble << 4));
  }
  return out;
}

std::string padded(std::string text, std::size_t length) {
  text.resize(std::min(text.size(), length));
  text.append(length - text.size(), static_cast<char>(0xFF));
  return text;
}

// A dialling-number record: alpha identifier, number length, TON/NPI, the
// number, capability and extension identifiers.
std::string diallingNumber(const PhoneBookEntry* entry, std::size_t alphaLength) {
  if (!entry) return std::string(alphaLength + 14, static_cast<char>(0xFF));
  std::string digits;
  for (char c : entry->number) {
    if (c != '+') digits.push_back(c);
  }
  const int type = entry->number.starts_with('+') ? 0x91 : (entry->type & 0xFF);
  std::string record = padded(entry->text, alphaLength);
  record.push_back(static_cast<char>(1 + (std::min(digits.size(), 2 * kNumberOctets) + 1) / 2));
  record.push_back(static_cast<char>(type));
  record += swappedBcd(digits, kNumberOctets);
  record.push_back(static_cast<char>(0xFF));
  record.push_back(static_cast<char>(0xFF));
  return record;
}

std::optional<ElementaryFile> fileOf(ModemCore& core, int id) {
  ElementaryFile file;
  const ModemSettings& s = core.settings;
  switch (id) {
    case kIccid:
      file.contents = swappedBcd(s.iccid, 10);
      return file;
    case kImsi: {
      // Length, then nibbles low first: the parity code (odd count 9, even 1)
      // and the digits, 'F' filling.
      std::vector<int> nibbles{s.imsi.size() % 2 == 1 ? 0x9 : 0x1};
      for (char d : s.imsi) nibbles.push_back(d - '0');
      if (nibbles.size() % 2 == 1) nibbles.push_back(0xF);
      file.contents.push_back(static_cast<char>(nibbles.size() / 2));
      for (std::size_t i = 0; i < nibbles.size(); i += 2)
        file.contents.push_back(static_cast<char>(nibbles[i] | (nibbles[i + 1] << 4)));
      file.contents = padded(file.contents, 9);
      return file;
    }
    case kSpn:
      file.contents = std::string(1, '\0') + padded(s.serviceProviderName, 16);
      return file;
    case kMsisdn:
    case kAdn:
    case kFdn: {
      PhoneBook& book = core.sim.book(id == kMsisdn ? "ON" : id == kAdn ? "SM" : "FD");
      file.records = true;
      file.recordLength = static_cast<std::size_t>(s.phoneBookTextLength) + 14;
      for (int i = 1; i <= book.capacity(); ++i)
        file.recordList.push_back(diallingNumber(book.at(i), static_cast<std::size_t>(s.phoneBookTextLength)));
      return file;
    }
    case kSms: {
      file.records = true;
      file.recordLength = kSmsRecord;
      for (int i = 1; i <= core.messages.capacity(); ++i) {
        std::string record(kSmsRecord, static_cast<char>(0xFF));
        record[0] = '\0';  // free
        if (const ShortMessage* m = core.messages.at(i)) {
          static constexpr char kStatusOctet[] = {0x03, 0x01, 0x07, 0x05};
          int tpduLength = 0;
          std::string octets;
          fromHex(messagePdu(*m, tpduLength), octets);
          record = padded(std::string(1, kStatusOctet[static_cast<int>(m->stat)]) + octets, kSmsRecord);
        }
        file.recordList.push_back(record);
      }
      return file;
    }
    default:
      return std::nullopt;
  }
}

// 51.011 9.2.1: the response data of an EF.
std::string responseOf(const ElementaryFile& file, int id) {
  const std::size_t size = file.records ? file.recordLength * file.recordList.size() : file.contents.size();
  std::string out;
  out += std::string(2, '\0');
  out.push_back(static_cast<char>(size >> 8));
  out.push_back(static_cast<char>(size));
  out.push_back(static_cast<char>(id >> 8));
  out.push_back(static_cast<char>(id));
  out.push_back(0x04);                            // EF
  out.push_back('\0');
  // 51.011 10.1.1: the ICCID is read always and never updated; every other
  // file here is read and updated after CHV1. The rest is ADM.
  out += id == kIccid ? std::string({0x0F, 0x00, 0x44}) : std::string({0x11, 0x00, 0x44});
  out.push_back(0x01);                            // not invalidated
  out.push_back(0x02);                            // two octets follow
  out.push_back(file.records ? 0x01 : 0x00);      // linear fixed or transparent
  out.push_back(static_cast<char>(file.records ? file.recordLength : 0));
  return out;
}

AtResult answer(CommandContext& c, Status status, const std::string& data = {}) {
  std::string line = "+CRSM: " + std::to_string(status.sw1) + "," + std::to_string(status.sw2);
  if (!data.empty()) line += ",\"" + toHex(data) + "\"";
  c.info(line);
  return AtResult::ok();
}

AtResult restrictedAccess(CommandContext& c) {
  if (c.isTest()) return AtResult::ok();
  if (!c.isSet()) return AtResult::error();
  // A card that waits for its PIN still answers (+CPIN? can be asked): the
  // files it lets anyone read are read, the others refused by the card.
  const int access = c.core.sim.accessError();
  const bool waitsForCode = access == cme::kSimPinRequired || access == cme::kSimPukRequired;
  if (access != 0 && !waitsForCode) return AtResult::cmeError(access);
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() >= 1 && args.size() <= 7;
  const auto command = args.integer(0, ok, 0, 255);
  const auto id = args.integer(1, ok, 0, 0xFFFF);
  const auto p1 = args.integer(2, ok, 0, 255);
  const auto p2 = args.integer(3, ok, 0, 255);
  const auto p3 = args.integer(4, ok, 0, 255);
  if (!ok || !command) return badParameters();
  if (*command == kStatus) return answer(c, kOk);
  if (*command != kReadBinary && *command != kReadRecord && *command != kGetResponse) return answer(c, kNotSupported);
  if (!id) return badParameters();
  if (waitsForCode && *id != kIccid) return answer(c, fileOf(c.core, static_cast<int>(*id)) ? kAccessNotFulfilled : kFileNotFound);
  if (!waitsForCode && !c.core.sim.filesReady()) return AtResult::cmeError(cme::kSimBusy);
  const auto file = fileOf(c.core, static_cast<int>(*id));
  if (!file) return answer(c, kFileNotFound);
  if (*command == kGetResponse) return answer(c, kOk, responseOf(*file, static_cast<int>(*id)));
  if (*command == kReadBinary) {
    if (file->records) return answer(c, kNotSupported);
    const std::size_t offset = static_cast<std::size_t>((p1.value_or(0) << 8) | p2.value_or(0));
    if (offset >= file->contents.size()) return answer(c, kOutOfRange);
    const std::size_t length = p3.value_or(0) == 0 ? file->contents.size() - offset : static_cast<std::size_t>(*p3);
    if (offset + length > file->contents.size()) return answer(c, kOutOfRange);
    return answer(c, kOk, file->contents.substr(offset, length));
  }
  if (!file->records || p2.value_or(kAbsoluteRecord) != kAbsoluteRecord) return answer(c, kNotSupported);
  const auto number = static_cast<std::size_t>(p1.value_or(0));
  if (number < 1 || number > file->recordList.size()) return answer(c, kRecordNotFound);
  return answer(c, kOk, file->recordList[number - 1]);
}

}  // namespace

void registerSimFileCommands(CommandTable& t) { t.add("+CRSM", restrictedAccess); }

}  // namespace hdk::sim
