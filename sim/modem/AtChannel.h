#pragma once
// One AT command interpreter: the raw line before multiplexing, or one DLC
// after it. Assembles V.250 command lines, echoes, runs the commands and
// formats information and result codes as the channel's settings say. Also
// holds the two states where input is not a command line: the 27.005 text
// entry after "> " and online data.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modem/AtResult.h"
#include "modem/CommandLine.h"

namespace hdk::sim {

class ModemCore;

struct ChannelSettings {
  bool echo = true;     // E
  bool verbose = true;  // V
  bool quiet = false;   // Q
  int cmee = 0;         // +CMEE
  int dcdMode = 1;      // &C
  int dtrMode = 2;      // &D
  int resultSet = 4;    // X
  int s[13] = {0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};  // S0..S12 (V.250 defaults)
};

class AtChannel {
public:
  using Output = std::function<void(std::string_view)>;

  AtChannel(ModemCore& core, int id, Output output);

  int id() const { return id_; }
  ChannelSettings& settings() { return settings_; }
  void resetSettings() { settings_ = ChannelSettings{}; }

  void receive(std::string_view bytes);

  // For command handlers.
  void information(std::string_view text);
  void rawOutput(std::string_view bytes) { write(bytes); }
  // Ends a command that returned AtResult::pending().
  void complete(const AtResult& result);
  // 27.005 text entry: "> " prompt; Ctrl-Z hands the text to onSend (whose
  // result is the command's final result), ESC cancels with OK.
  void beginTextEntry(std::function<AtResult(std::string text)> onSend);
  // Online data: after the CONNECT of the running command, input goes to
  // onData until leaveOnline().
  void enterOnline(std::function<void(std::string_view)> onData);
  void leaveOnline();
  bool online() const { return mode_ == Mode::Online || onlineAfterResult_; }
  bool idle() const { return mode_ == Mode::Command; }

  // Unsolicited output; held while the host is entering text or in data mode.
  void unsolicited(std::string_view text);
  void unsolicitedCode(AtResult::Kind kind, std::string_view verboseText);
  // What `lines` send leaves in one write: a ring and the caller's number
  // reach the host as one burst.
  void together(const std::function<void()>& lines);

private:
  enum class Mode { Command, Executing, TextEntry, Online };

  void write(std::string_view bytes);
  void receiveBytes(std::string_view bytes);
  void flushEcho();
  void commandByte(char c);
  void executeLine(const std::string& body);
  void runQueue();
  void finalResult(const AtResult& result);
  void sendFinalResult(const AtResult& result);
  std::string resultText(const AtResult& result) const;
  std::string crlf() const;
  void textByte(char c);
  void flushHeld();
  void onlineData(std::string_view bytes);

  ModemCore& core_;
  int id_;
  Output out_;
  ChannelSettings settings_;
  Mode mode_ = Mode::Command;
  std::string echo_;  // echoed input goes out with the next output or at the end of a write

  // Command line assembly.
  bool sawA_ = false;
  bool inLine_ = false;
  bool overflow_ = false;
  std::string line_;
  std::string lastLine_;

  std::vector<AtCommand> queue_;
  std::size_t next_ = 0;
  std::string deferredInput_;

  std::string text_;
  std::function<AtResult(std::string)> onSend_;
  std::function<void(std::string_view)> onData_;
  bool onlineAfterResult_ = false;
  std::string heldUnsolicited_;
  int togetherDepth_ = 0;
  std::string together_;
  // The escape sequence in online data: S2 three times, with S12's guard
  // time of silence before and after.
  std::int64_t lastDataAt_ = 0;  // ms on the modem's clock: the last data or the CONNECT
  int escapeCount_ = 0;
  std::uint64_t escapeGeneration_ = 0;
};

}  // namespace hdk::sim
