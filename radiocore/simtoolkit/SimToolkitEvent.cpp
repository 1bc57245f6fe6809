#include "SimToolkitEvent.h"

#include "SimToolkitImpl.h"

SimToolkitEvent::SimToolkitEvent(int type, SimToolkitCommand* command) : type_(type), command_(command) {}

void SimToolkitEvent::dispatch() {
  SimToolkitImpl* toolkit = SimToolkitImpl::get();
  if (toolkit != nullptr) {
    switch (type_) {
      case kNoType:
      case kRefresh:
        break;
      case kSetUpMenuRemoved:
        toolkit->clearMainMenu();
        break;
      case kEndOfSession:
        toolkit->setPendingCommand(nullptr);
        break;
      default:
        if (command_ != nullptr) {
          // A notice of the modem's: shown as a text, nothing to answer.
          command_->kind = SimToolkitCommand::cKindDisplay;
          toolkit->setPendingCommand(command_.release());
        } else {
          toolkit->fetchCommand(type_);
        }
        break;
    }
  }
  delete this;
}
