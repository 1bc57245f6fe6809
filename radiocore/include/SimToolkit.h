// The SIM application toolkit as the phone module shows it: the SIM's main
// menu and the proactive command pending, with the answers the user may give.
// Everything runs on the user-interface thread.
#pragma once

#include "EventHandlerList.h"
#include "Result.h"
#include "SimToolkitAnswer.h"
#include "SimToolkitMenu.h"

namespace GSM {

class SimToolkit {
 public:
  virtual void enterToolkit() = 0;
  virtual void leaveToolkit() = 0;
  virtual void setIdleScreen(bool idle) = 0;
  virtual const WCHAR* getMainMenuTitle() = 0;
  virtual const WCHAR* getNoteText() = 0;
  // The pending command's kind (1 display, 2 menu, 3 input), or the state
  // (0 closed, 2 open) when none is pending.
  virtual int getCommandKind() = 0;
  virtual int getPriority() = 0;
  virtual SimToolkitMenu* getMenu() = 0;
  virtual const WCHAR* getText() = 0;
  virtual const WCHAR* getDefaultText() = 0;
  virtual int getMinLength() = 0;
  virtual int getMaxLength() = 0;
  virtual bool isHiddenInput() = 0;
  virtual bool isValidInputChar(WCHAR character) = 0;
  virtual const SimToolkitAnswer* getAnswers() = 0;
  // The answer to an input, or to a key request: then one character that
  // isValidInputChar takes (anything else fails and sends nothing).
  virtual Result respondText(const WCHAR* text) = 0;
  virtual Result respond(SimToolkitAnswer answer) = 0;
  virtual Result selectItem(int index, bool help) = 0;

 protected:
  ~SimToolkit() = default;
};

extern SimToolkit* simToolkit;

// Registered from construction to destruction.
class SimToolkitEventHandler : public RegisteredHandler<SimToolkitEventHandler> {
 public:
  // The pending command or the state changed.
  virtual void eventSimToolkit() {}
  // The main menu changed.
  virtual void eventSimToolkitSetup() {}
  virtual void eventSimToolkitFailure(const Result&) {}

  static EventHandlerList<SimToolkitEventHandler>& handlerList();

 protected:
  SimToolkitEventHandler() = default;
  ~SimToolkitEventHandler() = default;
};

}  // namespace GSM
