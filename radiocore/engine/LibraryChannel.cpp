#include "LibraryChannel.h"

#include <atomic>

#include "SerialChannel.h"

namespace {

std::atomic<AtPort*> installedCommands{nullptr};
std::atomic<AtPort*> installedUnsolicited{nullptr};

}  // namespace

AtPort& getLibraryChannel() {
  if (AtPort* channel = installedCommands) return *channel;
  static SerialChannel own;
  return own;
}

AtPort* getUnsolicitedChannel() { return installedUnsolicited; }

void setLibraryChannels(AtPort* commands, AtPort* unsolicited) {
  installedCommands = commands;
  installedUnsolicited = unsolicited;
}
