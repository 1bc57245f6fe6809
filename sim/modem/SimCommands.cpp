// The SIM: 27.007 +CPIN, +CPBS/+CPBR/+CPBW/+CPBF on the SIM's phone books, and
// the SIM-inserted indication +CSMINS.

#include <algorithm>

#include "modem/CommandHelpers.h"

namespace hdk::sim {
namespace {

AtResult pin(CommandContext& c) {
  SimCard& sim = c.core.sim;
  if (c.isTest()) return AtResult::ok();
  if (c.isRead()) {
    switch (sim.state()) {
      case SimCard::State::Ready: c.info("+CPIN: READY"); break;
      case SimCard::State::PinRequired: c.info("+CPIN: SIM PIN"); break;
      case SimCard::State::PukRequired: c.info("+CPIN: SIM PUK"); break;
      case SimCard::State::Absent:
      case SimCard::State::Blocked: return AtResult::cmeError(sim.accessError());
    }
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  const auto first = args.text(0);
  if (!args.valid() || args.size() > 2 || !first) return badParameters();
  int error = 0;
  if (sim.state() == SimCard::State::PukRequired) {
    const auto newPin = args.text(1);
    if (!newPin) return badParameters();
    error = sim.enterPuk(*first, *newPin);
  } else {
    error = sim.enterPin(*first);
  }
  if (error) return AtResult::cmeError(error);
  c.core.simUnlocked();
  return AtResult::ok();
}

AtResult phoneBookAccess(const ModemCore& core) {
  if (auto access = simAccess(core); !access.isOk()) return access;
  return core.sim.filesReady() ? AtResult::ok() : AtResult::cmeError(cme::kSimBusy);
}

AtResult selectStorage(CommandContext& c) {
  SimCard& sim = c.core.sim;
  if (c.isTest()) {
    c.info("+CPBS: (\"SM\",\"FD\",\"ON\")");
    return AtResult::ok();
  }
  if (auto access = phoneBookAccess(c.core); !access.isOk()) return access;
  if (c.isRead()) {
    PhoneBook& book = sim.book(sim.selectedBook);
    c.info("+CPBS: " + quoted(sim.selectedBook) + "," + std::to_string(book.used()) + "," +
           std::to_string(book.capacity()));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  auto storage = args.text(0);
  if (!args.valid() || !storage) return badParameters();
  std::transform(storage->begin(), storage->end(), storage->begin(), [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
  if (!sim.hasBook(*storage)) return AtResult::cmeError(cme::kOperationNotSupported);
  if (auto password = args.text(1); password && *storage == "FD") {
    if (int error = sim.checkPin2(*password)) return AtResult::cmeError(error);
  }
  sim.selectedBook = *storage;
  return AtResult::ok();
}

std::string entryLine(const char* prefix, int index, const PhoneBookEntry& e, CharacterSet set) {
  return std::string(prefix) + ": " + std::to_string(index) + "," + quoted(e.number) + "," + std::to_string(e.type) +
         "," + quoted(toHostText(e.text, set));
}

AtResult readEntries(CommandContext& c) {
  SimCard& sim = c.core.sim;
  if (auto access = phoneBookAccess(c.core); !access.isOk()) return access;
  PhoneBook& book = sim.book(sim.selectedBook);
  if (c.isTest()) {
    c.info("+CPBR: (1-" + std::to_string(book.capacity()) + ")," + std::to_string(c.core.settings.phoneBookNumberLength) +
           "," + std::to_string(c.core.settings.phoneBookTextLength));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 2;
  const auto from = args.integer(0, ok);
  const auto to = args.integer(1, ok);
  if (!ok || !from) return badParameters();
  const long last = to.value_or(*from);
  if (*from < 1 || last < *from || last > book.capacity()) return AtResult::cmeError(cme::kInvalidIndex);
  const int firstIndex = static_cast<int>(*from);
  const int lastIndex = static_cast<int>(last);
  auto answer = [&sim, firstIndex, lastIndex](const ModemCore& core) {
    std::string text;
    const PhoneBook& read = sim.book(sim.selectedBook);
    for (int i = firstIndex; i <= lastIndex; ++i) {
      if (const PhoneBookEntry* e = read.at(i)) appendLine(text, entryLine("+CPBR", i, *e, core.characterSet));
    }
    return text;
  };
  if (c.core.settings.phoneBookReadDelay.count() <= 0) {
    const std::string text = answer(c.core);
    if (!text.empty()) c.info(text);
    return AtResult::ok();
  }
  // The records are read from the card one by one: the answer comes later,
  // and a card taken out meanwhile answers with its error.
  ModemCore& core = c.core;
  core.scheduler.after(core.settings.phoneBookReadDelay, [&core, channelId = c.channel.id(), answer] {
    AtChannel* channel = core.hooks.channel(channelId);
    if (channel == nullptr) return;
    if (const AtResult access = phoneBookAccess(core); !access.isOk()) {
      channel->complete(access);
      return;
    }
    const std::string text = answer(core);
    if (!text.empty()) channel->information(text);
    channel->complete(AtResult::ok());
  });
  return AtResult::pending();
}

bool isDialCharacter(char ch) {
  return (ch >= '0' && ch <= '9') || ch == '*' || ch == '#' || ch == '+' || (ch >= 'A' && ch <= 'D') || ch == 'a' ||
         ch == 'b' || ch == 'c' || ch == 'd' || ch == 'p' || ch == 'P' || ch == 'w' || ch == 'W' || ch == ',';
}

AtResult writeEntry(CommandContext& c) {
  SimCard& sim = c.core.sim;
  if (auto access = phoneBookAccess(c.core); !access.isOk()) return access;
  PhoneBook& book = sim.book(sim.selectedBook);
  const ModemSettings& s = c.core.settings;
  if (c.isTest()) {
    c.info("+CPBW: (1-" + std::to_string(book.capacity()) + ")," + std::to_string(s.phoneBookNumberLength) +
           ",(129,145)," + std::to_string(s.phoneBookTextLength));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  if (sim.selectedBook == "FD" && !sim.pin2Verified()) return AtResult::cmeError(cme::kSimPin2Required);
  AtArguments args(c.command.args);
  bool ok = args.valid() && args.size() <= 4;
  const auto index = args.integer(0, ok);
  const auto number = args.text(1);
  const auto type = args.integer(2, ok, 128, 255);
  const auto text = args.text(3);
  if (!ok) return badParameters();
  if (!number) {
    if (!index) return badParameters();
    if (!book.erase(static_cast<int>(*index))) return AtResult::cmeError(cme::kInvalidIndex);
    return AtResult::ok();
  }
  if (index && (*index < 1 || *index > book.capacity())) return AtResult::cmeError(cme::kInvalidIndex);
  if (number->size() > static_cast<std::size_t>(s.phoneBookNumberLength)) return AtResult::cmeError(cme::kDialStringTooLong);
  if (!std::all_of(number->begin(), number->end(), isDialCharacter)) return AtResult::cmeError(cme::kInvalidDialCharacters);
  const auto stored = fromHostText(text.value_or(""), c.core.characterSet);
  if (!stored) return AtResult::cmeError(cme::kInvalidTextCharacters);
  const std::string entryText = *stored;
  if (entryText.size() > static_cast<std::size_t>(s.phoneBookTextLength)) return AtResult::cmeError(cme::kTextTooLong);
  PhoneBookEntry entry{*number, static_cast<int>(type.value_or(typeOfAddress(*number))), entryText};
  if (!book.write(static_cast<int>(index.value_or(0)), std::move(entry))) return AtResult::cmeError(cme::kMemoryFull);
  return AtResult::ok();
}

AtResult findEntries(CommandContext& c) {
  SimCard& sim = c.core.sim;
  if (auto access = phoneBookAccess(c.core); !access.isOk()) return access;
  if (c.isTest()) {
    c.info("+CPBF: " + std::to_string(c.core.settings.phoneBookNumberLength) + "," +
           std::to_string(c.core.settings.phoneBookTextLength));
    return AtResult::ok();
  }
  if (!c.isSet()) return AtResult::error();
  AtArguments args(c.command.args);
  const auto hostText = args.text(0);
  if (!args.valid() || !hostText) return badParameters();
  const auto text = fromHostText(*hostText, c.core.characterSet);
  if (!text) return AtResult::cmeError(cme::kInvalidTextCharacters);
  std::string lines;
  for (const auto& [index, entry] : sim.book(sim.selectedBook).findByTextPrefix(*text)) {
        appendLine(lines, entryLine("+CPBF", index, entry, c.core.characterSet));
  }
  if (lines.empty()) return AtResult::cmeError(cme::kNotFound);
  c.info(lines);
  return AtResult::ok();
}

}  // namespace

void registerSimCommands(CommandTable& t) {
  t.add("+CPIN", pin);
  t.add("+CPBS", selectStorage);
  t.add("+CPBR", readEntries);
  t.add("+CPBW", writeEntry);
  t.add("+CPBF", findEntries);
  t.add("+CSMINS", [](CommandContext& c) {
    if (c.isRead()) {
      c.info("+CSMINS: " + std::to_string(c.core.urcConfig.csmins ? 1 : 0) + "," +
             (c.core.sim.inserted() ? "1" : "0"));
      return AtResult::ok();
    }
    return numericSetting(c, "+CSMINS", 0, 1, [&](long v) { c.core.urcConfig.csmins = v == 1; },
                          [&] { return c.core.urcConfig.csmins ? 1 : 0; });
  });
}

}  // namespace hdk::sim
