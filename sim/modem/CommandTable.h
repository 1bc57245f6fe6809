#pragma once
// Names of AT commands and the handlers that carry them out. The handlers of
// each area (basic, SIM, network, calls, messages, services, packet data,
// toolkit, vendor) register themselves from their own file.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "modem/AtResult.h"
#include "modem/CommandLine.h"

namespace hdk::sim {

class AtChannel;
class ModemCore;

struct CommandContext {
  AtChannel& channel;
  ModemCore& core;
  const AtCommand& command;

  void info(std::string_view text) const;
  bool isSet() const { return command.form == AtCommand::Form::Set; }
  bool isRead() const { return command.form == AtCommand::Form::Read; }
  bool isTest() const { return command.form == AtCommand::Form::Test; }
  bool isAction() const { return command.form == AtCommand::Form::Action; }
};

using CommandHandler = std::function<AtResult(CommandContext&)>;

class CommandTable {
public:
  CommandTable();
  void add(const std::string& name, CommandHandler handler) { handlers_[name] = std::move(handler); }
  const CommandHandler* find(const std::string& name) const;

private:
  std::map<std::string, CommandHandler> handlers_;
};

void registerBasicCommands(CommandTable& table);
void registerInformationCommands(CommandTable& table);
void registerSimCommands(CommandTable& table);
void registerSimFileCommands(CommandTable& table);
void registerNetworkCommands(CommandTable& table);
void registerCallCommands(CommandTable& table);
void registerMessageCommands(CommandTable& table);
void registerServiceCommands(CommandTable& table);
void registerPacketDataCommands(CommandTable& table);
void registerToolkitCommands(CommandTable& table);
void registerVendorCommands(CommandTable& table);

}  // namespace hdk::sim
