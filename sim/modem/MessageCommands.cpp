// Short messages in 27.005 text mode (and the PDU forms the host asks for):
// +CMGF, +CSDH, +CNMI, +CSCA, +CSMP, +CMGS, +CMGW, +CMSS, +CMGR, +CMGL, +CMGD,
// +CPMS, +CNMA, and the cell broadcast selection +CSCB.

#include "modem/CommandHelpers.h"
#include "modem/GsmPacking.h"
#include "modem/MessageFormat.h"
#include "modem/RangeList.h"

namespace hdk::sim {
namespace {

constexpr std::size_t kMaxSeptets = 160;  // one 23.040 message in the default alphabet

AtResult unsupported() { return AtResult::cmsError(cms::kOperationNotSupported); }

AtResult format(CommandContext& c) {
  return numericSetting(c, "+CMGF", 0, 1, [&](long v) { c.core.messages.cmgf = static_cast<int>(v); },
                        [&] { return c.core.messages.cmgf; });
}

// 27.005 3.2.1: both services support receiving, sending and broadcasts.
AtResult messageService(CommandContext& c) {
  if (c.isTest()) {
    c.info("+CSMS: (0,1)");
    return AtResult::ok();
  }
  if (c.isRead()) {
    c.info("+CSMS: " + std::to_string(c.core.messages.csms) + ",1,1,1");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() == 1;
  const auto service = args.integer(0, ok, 0, 1);
  if (!ok || !service) return AtResult::cmsError(cms::kOperationNotSupported);
  c.core.messages.csms = static_cast<int>(*service);
  c.info("+CSMS: 1,1,1");
  return AtResult::ok();
}

AtResult showHeader(CommandContext& c) {
  return numericSetting(c, "+CSDH", 0, 1, [&](long v) { c.core.messages.csdh = v == 1; },
                        [&] { return c.core.messages.csdh ? 1 : 0; });
}

AtResult indications(CommandContext& c) {
  int* cnmi = c.core.messages.cnmi;
  if (c.isRead()) {
    c.info("+CNMI: " + std::to_string(cnmi[0]) + "," + std::to_string(cnmi[1]) + "," + std::to_string(cnmi[2]) + "," +
           std::to_string(cnmi[3]) + "," + std::to_string(cnmi[4]));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  static const long kMax[5] = {2, 3, 2, 2, 1};
  bool ok = args.valid() && args.size() <= 5;
  int values[5];
  for (std::size_t i = 0; i < 5; ++i) {
    values[i] = static_cast<int>(args.integer(i, ok, 0, kMax[i]).value_or(i == 0 ? 0 : cnmi[i]));
  }
  // Cell broadcasts are not stored in this modem: <bm> 1 and 3 are refused.
  if (!ok || values[2] == 1) return unsupported();
  for (int i = 0; i < 5; ++i) cnmi[i] = values[i];
  return AtResult::ok();
}

AtResult serviceCentre(CommandContext& c) {
  MessageStore& m = c.core.messages;
  if (c.isTest()) return AtResult::ok();
  if (auto access = messageAccess(c.core); !access.isOk()) return access;
  if (c.isRead()) {
    c.info("+CSCA: " + quoted(toHostText(m.sca, c.core.characterSet)) + "," + std::to_string(m.scaType));
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto typed = args.text(0);
  const auto sca = typed ? fromHostText(*typed, c.core.characterSet) : std::nullopt;
  const auto type = args.integer(1, ok, 128, 255);
  if (!ok || !sca) return unsupported();
  m.sca = *sca;
  m.scaType = static_cast<int>(type.value_or(typeOfAddress(*sca)));
  return AtResult::ok();
}

AtResult sendParameters(CommandContext& c) {
  MessageStore& m = c.core.messages;
  if (c.isRead()) {
    c.info("+CSMP: " + std::to_string(m.smpFirstOctet) + "," + std::to_string(m.smpVp) + "," +
           std::to_string(m.smpPid) + "," + std::to_string(m.smpDcs));
    return AtResult::ok();
  }
  if (c.isTest()) return AtResult::ok();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 4;
  const auto fo = args.integer(0, ok, 0, 255);
  const auto vp = args.integer(1, ok, 0, 255);
  const auto pid = args.integer(2, ok, 0, 255);
  const auto dcs = args.integer(3, ok, 0, 255);
  if (!ok) return AtResult::cmsError(cms::kInvalidTextModeParameter);
  if (fo) m.smpFirstOctet = static_cast<int>(*fo);
  if (vp) m.smpVp = static_cast<int>(*vp);
  if (pid) m.smpPid = static_cast<int>(*pid);
  if (dcs) m.smpDcs = static_cast<int>(*dcs);
  return AtResult::ok();
}

// The network's side of a submission: checks, then the reference after the
// configured delay.
AtResult submit(ModemCore& core, int channelId, ShortMessage message, const char* prefix) {
  if (core.behaviour.failNextSend && core.behaviour.sendsBeforeFailure > 0) {
    --core.behaviour.sendsBeforeFailure;
  } else if (core.behaviour.failNextSend) {
    const int error = *core.behaviour.failNextSend;
    core.behaviour.failNextSend.reset();
    return AtResult::cmsError(error);
  }
  if (!core.network.registered()) return AtResult::cmsError(cms::kNoNetworkService);
  if (core.messages.sca.empty()) return AtResult::cmsError(cms::kSmscAddressUnknown);
  const int reference = core.messages.nextReference;
  core.messages.nextReference = (reference + 1) % 256;
  message.mr = reference;
  message.scts = timeStampText(core.networkTime());  // the centre takes it now
  core.messages.sent.push_back(std::move(message));
  const std::string line = std::string(prefix) + ": " + std::to_string(reference);
  core.scheduler.after(core.settings.smsSendDelay, [&core, channelId, line] {
    if (AtChannel* channel = core.hooks.channel(channelId)) {
      channel->information(line);
      channel->complete(AtResult::ok());
    }
  });
  return AtResult::pending();
}

ShortMessage newSubmit(const ModemCore& core, const std::string& address, int type) {
  ShortMessage m;
  m.kind = ShortMessage::Kind::Submit;
  m.stat = ShortMessage::Stat::StoUnsent;
  m.address = address;
  m.addressType = type;
  m.firstOctet = core.messages.smpFirstOctet;
  m.vp = core.messages.smpVp;
  m.pid = core.messages.smpPid;
  m.dcs = core.messages.smpDcs;
  m.sca = core.messages.sca;
  m.scaType = core.messages.scaType;
  return m;
}

// An address typed in the host's character set, as the modem keeps it.
std::optional<std::string> hostAddress(const ModemCore& core, const std::optional<std::string>& typed) {
  if (!typed) return std::nullopt;
  return fromHostText(*typed, core.characterSet);
}

// Reads the text typed after "> " in text mode: characters in the host's set,
// or hexadecimal user data where the coding scheme or a header asks for it.
bool takeText(const ModemCore& core, const std::string& typed, ShortMessage& m) {
  if (dataIsHex(m)) {
    std::string octets;
    if (!fromHex(typed, octets)) return false;
    if (!(m.firstOctet & kUdhi)) {
      m.text = std::move(octets);
      return true;
    }
    const bool septets = dcsAlphabet(m.dcs) == 0;
    const auto udl = septets ? octets.size() * 8 / 7 : octets.size();
    return udl <= 255 && readUserData(octets, static_cast<int>(udl), m);
  }
  auto text = fromHostText(typed, core.characterSet);
  if (!text || text->size() > kMaxSeptets) return false;
  m.text = std::move(*text);
  return true;
}

// Reads a PDU typed after "> ": it must hold a TPDU of the announced length.
std::optional<ShortMessage> takePdu(const std::string& typed, long tpduLength) {
  std::string octets;
  if (!fromHex(typed, octets) || octets.empty()) return std::nullopt;
  const auto scaLength = static_cast<unsigned char>(octets[0]);
  if (octets.size() != 1u + scaLength + static_cast<std::size_t>(tpduLength)) return std::nullopt;
  return messageFromPdu(octets);
}

AtResult sendMessage(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isTest()) return AtResult::ok();
  if (!c.isSet()) return AtResult::error();
  if (auto access = messageAccess(core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const int channelId = c.channel.id();
  if (core.messages.cmgf == 1) {
    const auto da = hostAddress(core, args.text(0));
    const auto type = args.integer(1, ok, 128, 255);
    if (!ok || !da || da->empty()) return AtResult::cmsError(cms::kInvalidTextModeParameter);
    ShortMessage m = newSubmit(core, *da, static_cast<int>(type.value_or(typeOfAddress(*da))));
    c.channel.beginTextEntry([&core, channelId, m](std::string typed) mutable {
      if (!takeText(core, typed, m)) return AtResult::cmsError(cms::kInvalidTextModeParameter);
      m.stat = ShortMessage::Stat::StoSent;
      return submit(core, channelId, std::move(m), "+CMGS");
    });
    return AtResult::pending();
  }
  const auto length = args.integer(0, ok, 1, 176);
  if (!ok || !length) return AtResult::cmsError(cms::kInvalidPduModeParameter);
  c.channel.beginTextEntry([&core, channelId, length = *length](std::string typed) {
    // The network reads the PDU; one it cannot read, or of another length
    // than announced, is refused here.
    auto m = takePdu(typed, length);
    if (!m || m->kind != ShortMessage::Kind::Submit) return AtResult::cmsError(cms::kInvalidPduModeParameter);
    // An empty service-centre address means the one +CSCA set.
    if (m->sca.empty()) {
      m->sca = core.messages.sca;
      m->scaType = core.messages.scaType;
    }
    m->pdu.clear();
    m->stat = ShortMessage::Stat::StoSent;
    return submit(core, channelId, std::move(*m), "+CMGS");
  });
  return AtResult::pending();
}

// 27.005 3.5.3 and 4.4: the message is stored as given, with the <stat> asked
// for (text mode: a received one takes <oa> as its originator).
AtResult writeMessage(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isTest()) return AtResult::ok();
  if (auto access = messageAccess(core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 3;
  auto store = [&core, &channel = c.channel](ShortMessage m) {
    const auto index = core.messages.store(std::move(m));
    if (!index) return AtResult::cmsError(cms::kMemoryFull);
    channel.information("+CMGW: " + std::to_string(*index));
    return AtResult::ok();
  };
  if (core.messages.cmgf == 0) {
    const auto length = args.integer(0, ok, 1, 176);
    const auto stat = args.integer(1, ok, 0, 3);
    if (!ok || !length || args.size() > 2) return AtResult::cmsError(cms::kInvalidPduModeParameter);
    const auto wanted = static_cast<ShortMessage::Stat>(stat.value_or(2));
    c.channel.beginTextEntry([length = *length, wanted, store](std::string typed) {
      auto m = takePdu(typed, length);
      if (!m) return AtResult::cmsError(cms::kInvalidPduModeParameter);
      m->stat = wanted;
      return store(std::move(*m));
    });
    return AtResult::pending();
  }
  const auto typed = args.text(0);
  const auto address = hostAddress(core, typed);
  const auto type = args.integer(1, ok, 128, 255);
  const auto statText = args.text(2);
  const auto stat = statText ? statFromText(*statText) : ShortMessage::Stat::StoUnsent;
  if (!ok || (typed && !address) || !stat) return AtResult::cmsError(cms::kInvalidTextModeParameter);
  ShortMessage m =
      newSubmit(core, address.value_or(""), static_cast<int>(type ? *type : (address ? typeOfAddress(*address) : kUnknownNumber)));
  m.stat = *stat;
  if (*stat == ShortMessage::Stat::RecUnread || *stat == ShortMessage::Stat::RecRead) {
    m.kind = ShortMessage::Kind::Deliver;
    m.firstOctet = 4;  // SMS-DELIVER, no more messages waiting
  }
  c.channel.beginTextEntry([&core, m, store](std::string text) mutable {
    if (!takeText(core, text, m)) return AtResult::cmsError(cms::kInvalidTextModeParameter);
    // Text mode has no time stamp to give: a received one is dated by the
    // modem's clock.
    if (m.kind == ShortMessage::Kind::Deliver) m.scts = timeStampText(core.modemTime());
    return store(std::move(m));
  });
  return AtResult::pending();
}

AtResult sendStored(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isTest()) return AtResult::ok();
  if (!c.isSet()) return AtResult::error();
  if (auto access = messageAccess(core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 3;
  const auto index = args.integer(0, ok, 1, core.messages.capacity());
  const auto typed = args.text(1);
  const auto da = hostAddress(core, typed);
  if (!ok || !index || (typed && !da)) return AtResult::cmsError(cms::kInvalidMemoryIndex);
  ShortMessage* stored = core.messages.at(static_cast<int>(*index));
  if (!stored || stored->kind != ShortMessage::Kind::Submit) return AtResult::cmsError(cms::kInvalidMemoryIndex);
  ShortMessage copy = *stored;
  if (da) {
    copy.address = *da;
    copy.pdu.clear();
  }
  stored->stat = ShortMessage::Stat::StoSent;
  return submit(core, c.channel.id(), std::move(copy), "+CMSS");
}

void markRead(ShortMessage& m) {
  if (m.stat == ShortMessage::Stat::RecUnread) m.stat = ShortMessage::Stat::RecRead;
}

AtResult readMessage(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isTest()) return AtResult::ok();
  if (!c.isSet()) return AtResult::error();
  if (auto access = messageAccess(core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto index = args.integer(0, ok);
  args.integer(1, ok, 0, 1);
  if (!ok || !index) return AtResult::cmsError(cms::kInvalidMemoryIndex);
  ShortMessage* m = core.messages.at(static_cast<int>(*index));
  if (!m) return AtResult::cmsError(cms::kInvalidMemoryIndex);
  if (core.messages.cmgf == 1) {
    c.info("+CMGR: " + cmgrText(*m, core.messages.csdh, core.characterSet));
  } else {
    int length = 0;
    const std::string pdu = messagePdu(*m, length);
    c.info("+CMGR: " + std::to_string(static_cast<int>(m->stat)) + ",," + std::to_string(length) + "\r\n" + pdu);
  }
  markRead(*m);
  return AtResult::ok();
}

AtResult listMessages(CommandContext& c) {
  ModemCore& core = c.core;
  const bool text = core.messages.cmgf == 1;
  if (c.isTest()) {
    c.info(text ? "+CMGL: (\"REC UNREAD\",\"REC READ\",\"STO UNSENT\",\"STO SENT\",\"ALL\")" : "+CMGL: (0-4)");
    return AtResult::ok();
  }
  if (auto access = messageAccess(core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 1;
  std::optional<ShortMessage::Stat> wanted = ShortMessage::Stat::RecUnread;
  if (text) {
    if (const auto stat = args.text(0)) {
      wanted = *stat == "ALL" ? std::nullopt : statFromText(*stat);
      if (*stat != "ALL" && !wanted) return AtResult::cmsError(cms::kInvalidTextModeParameter);
    }
  } else if (const auto stat = args.integer(0, ok, 0, 4)) {
    wanted = *stat == 4 ? std::nullopt : std::optional(static_cast<ShortMessage::Stat>(*stat));
  }
  if (!ok) return AtResult::cmsError(cms::kInvalidPduModeParameter);
  std::string lines;
  for (auto& [index, m] : core.messages.slots()) {
    if (wanted && m.stat != *wanted) continue;
    if (text) {
      appendLine(lines, "+CMGL: " + cmglText(index, m, core.messages.csdh, core.characterSet));
    } else {
      int length = 0;
      const std::string pdu = messagePdu(m, length);
      appendLine(lines, "+CMGL: " + std::to_string(index) + "," + std::to_string(static_cast<int>(m.stat)) + ",," +
               std::to_string(length) + "\r\n" + pdu);
    }
    markRead(m);
  }
  if (!lines.empty()) c.info(lines);
  return AtResult::ok();
}

AtResult deleteMessage(CommandContext& c) {
  ModemCore& core = c.core;
  if (c.isTest()) {
    c.info("+CMGD: (1-" + std::to_string(core.messages.capacity()) + "),(0-4)");
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  if (auto access = messageAccess(core); !access.isOk()) return access;
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto index = args.integer(0, ok);
  const auto flag = args.integer(1, ok, 0, 4);
  if (!ok || !index) return AtResult::cmsError(cms::kInvalidMemoryIndex);
  const int f = static_cast<int>(flag.value_or(0));
  if (f == 0) {
    if (*index < 1 || *index > core.messages.capacity()) return AtResult::cmsError(cms::kInvalidMemoryIndex);
    core.messages.erase(static_cast<int>(*index));
    return AtResult::ok();
  }
  // 27.005 3.5.4 <delflag>: 1 read, 2 also sent, 3 also unsent, 4 all.
  for (auto it = core.messages.slots().begin(); it != core.messages.slots().end();) {
    const auto stat = it->second.stat;
    const bool remove = f == 4 || stat == ShortMessage::Stat::RecRead ||
                        (f >= 2 && stat == ShortMessage::Stat::StoSent) || (f >= 3 && stat == ShortMessage::Stat::StoUnsent);
    it = remove ? core.messages.slots().erase(it) : std::next(it);
  }
  return AtResult::ok();
}

AtResult storages(CommandContext& c) {
  ModemCore& core = c.core;
  const std::string used = std::to_string(core.messages.used());
  const std::string total = std::to_string(core.messages.capacity());
  if (c.isTest()) {
    c.info("+CPMS: (\"SM\"),(\"SM\"),(\"SM\")");
    return AtResult::ok();
  }
  if (auto access = messageAccess(core); !access.isOk()) return access;
  if (c.isRead()) {
    const std::string pair = "\"SM\"," + used + "," + total;
    c.info("+CPMS: " + pair + "," + pair + "," + pair);
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  if (!args.valid() || args.size() == 0 || args.size() > 3) return unsupported();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto mem = args.text(i);
    if (!mem || *mem != "SM") return unsupported();
  }
  std::string line = "+CPMS: ";
  for (int i = 0; i < 3; ++i) line += (i ? "," : "") + used + "," + total;
  c.info(line);
  return AtResult::ok();
}

// 27.005 3.4.4 and 4.6: the host's acknowledgement of a message or status
// report shown directly under phase 2+. PDU mode may say RP-ERROR (<n> 2) and
// carry an SMS-DELIVER-REPORT TPDU of <length> octets.
AtResult acknowledge(CommandContext& c) {
  ModemCore& core = c.core;
  const bool pdu = core.messages.cmgf == 0;
  if (c.isTest()) {
    if (pdu) c.info("+CNMA: (0-2)");
    return AtResult::ok();
  }
  if (c.isRead()) return AtResult::error();
  bool positive = true;
  std::optional<long> length;
  if (c.isSet()) {
    if (!pdu) return AtResult::cmsError(cms::kInvalidTextModeParameter);
    AtArguments args(c.command.args);
    bool ok = args.valid() && args.size() <= 2;
    const auto n = args.integer(0, ok, 0, 2);
    length = args.integer(1, ok, 0, 164);
    if (!ok) return AtResult::cmsError(cms::kInvalidPduModeParameter);
    positive = n.value_or(0) != 2;
  }
  if (!core.messages.awaitingAck) return AtResult::cmsError(cms::kNoAcknowledgementExpected);
  if (!length || *length == 0) {
    core.acknowledgeMessage(positive);
    return AtResult::ok();
  }
  c.channel.beginTextEntry([&core, positive, length = *length](std::string typed) {
    constexpr int kMtiMask = 0x03, kMtiDeliverReport = 0x00;
    std::string tpdu;
    if (!fromHex(typed, tpdu) || tpdu.size() != static_cast<std::size_t>(length) ||
        (static_cast<unsigned char>(tpdu[0]) & kMtiMask) != kMtiDeliverReport) {
      return AtResult::cmsError(cms::kInvalidPduModeParameter);
    }
    if (!core.acknowledgeMessage(positive)) return AtResult::cmsError(cms::kNoAcknowledgementExpected);
    return AtResult::ok();
  });
  return AtResult::pending();
}

AtResult broadcastSelection(CommandContext& c) {
  MessageStore& m = c.core.messages;
  if (c.isRead()) {
    c.info("+CSCB: 0," + quoted(formatRangeList(m.cbIds)) + "," + quoted(formatRangeList(m.cbCodings)));
    return AtResult::ok();
  }
  if (c.isTest()) {
    c.info("+CSCB: (0-1)");
    return AtResult::ok();
  }
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 3;
  const auto mode = args.integer(0, ok, 0, 1);
  const auto ids = args.text(1);
  const auto codings = args.text(2);
  if (!ok) return unsupported();
  // 0 accepts the listed identifiers and codings, 1 stops accepting them;
  // with no lists nothing changes.
  const bool accept = mode.value_or(0) == 0;
  std::vector<bool> newIds = m.cbIds, newCodings = m.cbCodings;
  if (ids && !applyRangeList(*ids, newIds, accept)) return unsupported();
  if (codings && !applyRangeList(*codings, newCodings, accept)) return unsupported();
  m.cbIds = std::move(newIds);
  m.cbCodings = std::move(newCodings);
  return AtResult::ok();
}

}  // namespace

void registerMessageCommands(CommandTable& t) {
  t.add("+CMGF", format);
  t.add("+CSMS", messageService);
  t.add("+CSDH", showHeader);
  t.add("+CNMI", indications);
  t.add("+CNMA", acknowledge);
  t.add("+CSCA", serviceCentre);
  t.add("+CSMP", sendParameters);
  t.add("+CMGS", sendMessage);
  t.add("+CMGW", writeMessage);
  t.add("+CMSS", sendStored);
  t.add("+CMGR", readMessage);
  t.add("+CMGL", listMessages);
  t.add("+CMGD", deleteMessage);
  t.add("+CPMS", storages);
  t.add("+CSCB", broadcastSelection);
}

}  // namespace hdk::sim
