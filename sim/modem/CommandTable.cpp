#include "modem/CommandTable.h"

#include "modem/AtChannel.h"

namespace hdk::sim {

void CommandContext::info(std::string_view text) const { channel.information(text); }

CommandTable::CommandTable() {
  registerBasicCommands(*this);
  registerInformationCommands(*this);
  registerSimCommands(*this);
  registerSimFileCommands(*this);
  registerNetworkCommands(*this);
  registerCallCommands(*this);
  registerMessageCommands(*this);
  registerServiceCommands(*this);
  registerPacketDataCommands(*this);
  registerToolkitCommands(*this);
  registerVendorCommands(*this);
}

const CommandHandler* CommandTable::find(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace hdk::sim
