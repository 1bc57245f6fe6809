/*
 * Interprets the AT commands a host sends on one channel and formats the replies. Incoming bytes
 * are routed by mode: command mode assembles a line, which is parsed into a queue and run until a
 * result is pending or ends the line, while text entry and online data go to callbacks set during
 * a command. Input that arrives while a command runs is kept back and replayed once the final
 * result returns the channel to command mode. Echo is buffered so that it leaves ahead of the next
 * output.
 */
#include "modem/AtChannel.h"

#include "modem/CommandTable.h"
#include "modem/ModemCore.h"
#include "modem/ModemTrace.h"

namespace hdk::sim {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;
// Bounds the 27.005 text a host may type after "> " (several concatenated
// pages would still fit).
constexpr std::size_t kMaxTextEntry = 2048;

// The digit test keeps other names that begin with S out: "S0" and "S12" match, a bare "S" does
// not.
bool isSRegister(const std::string& name) { return name.size() > 1 && name[0] == 'S' && name[1] >= '0' && name[1] <= '9'; }

}  // namespace

AtChannel::AtChannel(ModemCore& core, int id, Output output) : core_(core), id_(id), out_(std::move(output)) {}

std::string AtChannel::crlf() const {
  return std::string{static_cast<char>(settings_.s[3]), static_cast<char>(settings_.s[4])};
}

// Echo goes first, so the host sees its own command before the answer. It bypasses together_, so
// inside a burst the echo still leaves at once.
void AtChannel::write(std::string_view bytes) {
  flushEcho();
  traceChannel(id_, false, bytes);
  if (togetherDepth_ > 0) {
    together_.append(bytes);
    return;
  }
  out_(bytes);
}

// Calls may nest; only the outermost one sends. The buffer is swapped out before out_ runs, so
// output written from inside that call cannot be sent twice.
void AtChannel::together(const std::function<void()>& lines) {
  ++togetherDepth_;
  lines();
  if (--togetherDepth_ > 0 || together_.empty()) return;
  std::string burst;
  burst.swap(together_);
  out_(burst);
}

void AtChannel::flushEcho() {
  if (echo_.empty()) return;
  std::string echoed;
  echoed.swap(echo_);
  traceChannel(id_, false, echoed);
  out_(echoed);
}

void AtChannel::receive(std::string_view bytes) {
  traceChannel(id_, true, bytes);
  receiveBytes(bytes);
  flushEcho();
}

// The mode is read again for each byte because a byte can change it: the carriage return in
// "AT\rAT\r" may leave a command pending, and the second "AT\r" is then deferred whole.
void AtChannel::receiveBytes(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    switch (mode_) {
      case Mode::Executing:
        deferredInput_.append(bytes.substr(i));
        return;
      case Mode::Online:
        onlineData(bytes.substr(i));
        return;
      case Mode::TextEntry:
        textByte(bytes[i++]);
        break;
      case Mode::Command:
        commandByte(bytes[i++]);
        break;
    }
  }
}

void AtChannel::commandByte(char c) {
  if (settings_.echo) echo_.push_back(c);
  if (!inLine_) {
    // The A and T must be adjacent, but a repeated A keeps the match alive: "AAT" opens a line,
    // "ABT" does not.
    if (sawA_ && (c == 'T' || c == 't')) {
      inLine_ = true;
      sawA_ = false;
      overflow_ = false;
      line_.clear();
    } else if (sawA_ && c == '/') {
      // V.250 5.2.4: "A/" repeats the previous command line at once.
      sawA_ = false;
      executeLine(lastLine_);
    } else {
      if (c == static_cast<char>(settings_.s[3]) && core_.behaviour.emptyLineForBareCr) write(crlf());
      sawA_ = (c == 'A' || c == 'a');
    }
    return;
  }
  // Tested before the control character filter below, as is S5: their defaults, 13 and 8, are both
  // under 0x20 and would be dropped there.
  if (c == static_cast<char>(settings_.s[3])) {
    inLine_ = false;
    // A line that grew too long is refused whole, so a truncated command never runs. lastLine_
    // keeps the earlier line for "A/".
    if (overflow_) {
      overflow_ = false;
      line_.clear();
      finalResult(AtResult::error());
      return;
    }
    std::string body;
    body.swap(line_);
    executeLine(body);
    return;
  }
  if (c == static_cast<char>(settings_.s[5])) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  if (static_cast<unsigned char>(c) < 0x20) return;  // V.250: other control characters are ignored
  if (line_.size() >= core_.settings.maxCommandLine) {
    overflow_ = true;
    return;
  }
  line_.push_back(c);
}

void AtChannel::executeLine(const std::string& body) {
  // Stored before parsing, so "A/" repeats a line that failed to parse as well.
  lastLine_ = body;
  auto commands = parseCommandLine(body);
  if (!commands) {
    finalResult(AtResult::error());
    return;
  }
  queue_ = std::move(*commands);
  next_ = 0;
  mode_ = Mode::Executing;
  runQueue();
}

// next_ moves on before the handler runs, so complete() resumes with the following command. Any
// result that is neither ok nor pending ends the line: if the second of three commands fails, the
// third is never run and the host gets one final result.
void AtChannel::runQueue() {
  while (mode_ == Mode::Executing && next_ < queue_.size()) {
    const AtCommand& command = queue_[next_++];
    if (!core_.behaviour.refusedCommand.empty() && command.name == core_.behaviour.refusedCommand) {
      finalResult(AtResult::error());
      return;
    }
    // All S registers share the handler registered as "S"; the context still carries the full
    // name, which tells them apart.
    const CommandHandler* handler = core_.commands.find(isSRegister(command.name) ? std::string("S") : command.name);
    if (!handler) {
      finalResult(AtResult::error());
      return;
    }
    CommandContext context{*this, core_, command};
    const AtResult result = (*handler)(context);
    if (result.isPending()) return;
    if (!result.isOk()) {
      finalResult(result);
      return;
    }
  }
  if (mode_ == Mode::Executing) finalResult(AtResult::ok());
}

void AtChannel::complete(const AtResult& result) {
  // A completion that arrives when no command is running or taking text is ignored.
  if (mode_ != Mode::Executing && mode_ != Mode::TextEntry) return;
  mode_ = Mode::Executing;
  if (result.isOk()) {
    runQueue();
  } else {
    finalResult(result);
  }
}

std::string AtChannel::resultText(const AtResult& r) const {
  switch (r.kind) {
    case AtResult::Kind::Ok: return "OK";
    case AtResult::Kind::Connect:
      return r.connectText.empty() || settings_.resultSet == 0 ? "CONNECT" : "CONNECT " + r.connectText;
    case AtResult::Kind::Ring: return "RING";
    case AtResult::Kind::NoCarrier: return "NO CARRIER";
    case AtResult::Kind::Error: return "ERROR";
    case AtResult::Kind::NoDialtone: return "NO DIALTONE";
    case AtResult::Kind::Busy: return "BUSY";
    case AtResult::Kind::NoAnswer: return "NO ANSWER";
    case AtResult::Kind::CmeError:
      if (settings_.cmee == 0) return "ERROR";
      if (settings_.cmee == 2) return std::string("+CME ERROR: ") + cme::text(r.code);
      return "+CME ERROR: " + std::to_string(r.code);
    case AtResult::Kind::CmsError: return "+CMS ERROR: " + std::to_string(r.code);
    case AtResult::Kind::Pending: return {};
  }
  return {};
}

void AtChannel::finalResult(const AtResult& result) {
  // Only on the multiplexer's channels: the raw line switches to the
  // multiplexer right after the OK of +CMUX.
  const Milliseconds late = id_ >= 0 ? core_.behaviour.lateFinalResult : Milliseconds{0};
  if (late.count() <= 0) {
    sendFinalResult(result);
    return;
  }
  // The command stays running meanwhile: input waits, as on a busy modem.
  mode_ = Mode::Executing;
  // The channel is looked up by id when the timer fires, not captured, because it may no longer
  // exist by then.
  ModemCore* core = &core_;
  const int id = id_;
  core_.scheduler.after(late, [core, id, result] {
    if (AtChannel* channel = core->hooks.channel ? core->hooks.channel(id) : nullptr) channel->sendFinalResult(result);
  });
}

// The result is written while the mode is still the old one, so input arriving during that write
// is deferred. Only then does the mode change, held unsolicited text go out and deferred input
// run, in that order, so held text precedes the output of the next command.
void AtChannel::sendFinalResult(const AtResult& result) {
  queue_.clear();
  next_ = 0;
  if (!settings_.quiet) {
    // Extended errors keep their text form even with verbose off, since the plain number of the
    // result kind would lose the error code.
    const bool errorText = result.kind == AtResult::Kind::CmsError ||
                           (result.kind == AtResult::Kind::CmeError && settings_.cmee != 0);
    if (settings_.verbose) {
      write(crlf() + resultText(result) + crlf());
    } else if (errorText) {
      write(resultText(result) + crlf());
    } else {
      write(std::to_string(static_cast<int>(result.kind)) + static_cast<char>(settings_.s[3]));
    }
  }
  // Going online takes both an earlier enterOnline() and a CONNECT result; with any other result
  // the data callback is dropped.
  const bool goOnline = onlineAfterResult_ && result.kind == AtResult::Kind::Connect;
  onlineAfterResult_ = false;
  mode_ = goOnline ? Mode::Online : Mode::Command;
  if (!goOnline) onData_ = nullptr;
  if (mode_ == Mode::Command) {
    flushHeld();
    if (!deferredInput_.empty()) {
      std::string input;
      input.swap(deferredInput_);
      receiveBytes(input);
    }
  }
}

void AtChannel::information(std::string_view text) {
  if (settings_.verbose) {
    write(crlf() + std::string(text) + crlf());
  } else {
    write(std::string(text) + crlf());
  }
}

void AtChannel::beginTextEntry(std::function<AtResult(std::string)> onSend) {
  onSend_ = std::move(onSend);
  text_.clear();
  mode_ = Mode::TextEntry;
  write(crlf() + "> ");
}

void AtChannel::textByte(char c) {
  // V.250 E1 echoes every character received, the Ctrl-Z or ESC that ends
  // the text too: hosts that strip the echo look for it to find the end.
  if (settings_.echo) echo_.push_back(c);
  if (c == kCtrlZ) {
    // The mode is set before the callback runs, so if its result is pending, further input is
    // deferred until complete() is called.
    mode_ = Mode::Executing;
    auto onSend = std::move(onSend_);
    onSend_ = nullptr;
    const AtResult result = onSend(std::move(text_));
    text_.clear();
    if (!result.isPending()) complete(result);
    return;
  }
  if (c == kEsc) {
    // 27.005 3.5.1: ESC quits without sending.
    onSend_ = nullptr;
    text_.clear();
    mode_ = Mode::Executing;
    complete(AtResult::ok());
    return;
  }
  if (c == static_cast<char>(settings_.s[5])) {
    if (!text_.empty()) text_.pop_back();
    return;
  }
  if (text_.size() < kMaxTextEntry) text_.push_back(c);
  if (c == static_cast<char>(settings_.s[3]) && core_.behaviour.promptAfterCarriageReturn) write(crlf() + "> ");
}

void AtChannel::enterOnline(std::function<void(std::string_view)> onData) {
  onData_ = std::move(onData);
  // The guard time before an escape counts from the CONNECT.
  lastDataAt_ = core_.scheduler.clock().now().count();
  escapeCount_ = 0;
  // During a command the switch waits for the final result, so CONNECT reaches the host before any
  // input is treated as data.
  if (mode_ == Mode::Executing) {
    onlineAfterResult_ = true;
  } else {
    mode_ = Mode::Online;
  }
}

void AtChannel::onlineData(std::string_view bytes) {
  // Hayes escape (the V.250 S2 and S12 registers): the three escape
  // characters go on as data, as any other; a second of silence after them
  // brings the channel to online command state with OK, the call kept.
  const std::int64_t guard = static_cast<std::int64_t>(settings_.s[12]) * 20;
  const char escape = static_cast<char>(settings_.s[2]);
  for (char c : bytes) {
    const std::int64_t now = core_.scheduler.clock().now().count();
    const bool quietBefore = now - lastDataAt_ >= guard;
    // Only the first escape character needs silence before it. After a quiet second, "+++" counts
    // 1, 2, 3; a fourth "+" resets the count to 0 and the escape is off.
    if (c == escape && escape > 0 && (escapeCount_ > 0 ? escapeCount_ < 3 : quietBefore)) {
      ++escapeCount_;
    } else {
      escapeCount_ = 0;
    }
    lastDataAt_ = now;
    ++escapeGeneration_;
    if (escapeCount_ == 3 && guard > 0) {
      ModemCore* core = &core_;
      const int id = id_;
      // Every data byte raises the generation, so one arriving within the guard time makes this
      // timer do nothing.
      const std::uint64_t generation = escapeGeneration_;
      core_.scheduler.after(Milliseconds(guard), [core, id, generation] {
        AtChannel* channel = core->hooks.channel ? core->hooks.channel(id) : nullptr;
        if (!channel || channel->mode_ != Mode::Online || channel->escapeGeneration_ != generation) return;
        channel->escapeCount_ = 0;
        channel->leaveOnline();
        channel->write(channel->crlf() + "OK" + channel->crlf());
      });
    }
  }
  if (onData_) onData_(bytes);
}

// Also cancels a switch still waiting for its CONNECT; in that case the mode is left alone and the
// running command finishes normally.
void AtChannel::leaveOnline() {
  onlineAfterResult_ = false;
  onData_ = nullptr;
  if (mode_ == Mode::Online) {
    mode_ = Mode::Command;
    flushHeld();
  }
}

// Text is formatted on arrival, so held text keeps the verbose setting of that moment. While a
// command is executing it is not held and may appear before the final result.
void AtChannel::unsolicited(std::string_view text) {
  const std::string formatted = settings_.verbose ? crlf() + std::string(text) + crlf() : std::string(text) + crlf();
  if (mode_ == Mode::TextEntry || mode_ == Mode::Online) {
    heldUnsolicited_ += formatted;
  } else {
    write(formatted);
  }
}

void AtChannel::unsolicitedCode(AtResult::Kind kind, std::string_view verboseText) {
  // Quiet mode drops these codes altogether, whereas unsolicited() ignores that setting.
  if (settings_.quiet) return;
  const std::string formatted = settings_.verbose ? crlf() + std::string(verboseText) + crlf()
                                                  : std::to_string(static_cast<int>(kind)) + static_cast<char>(settings_.s[3]);
  if (mode_ == Mode::TextEntry || mode_ == Mode::Online) {
    heldUnsolicited_ += formatted;
  } else {
    write(formatted);
  }
}

void AtChannel::flushHeld() {
  if (heldUnsolicited_.empty()) return;
  std::string held;
  held.swap(heldUnsolicited_);
  write(held);
}

}  // namespace hdk::sim
