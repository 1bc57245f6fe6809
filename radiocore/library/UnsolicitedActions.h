// What the unsolicited dispatcher does with a line once it has read it: post
// an event, submit a command, or ask the device and the multiplexer driver.
// The library's own actions reach the services; tests record them.
#pragma once

#include "Result.h"
#include "win32/types.h"

class Event;

class UnsolicitedActions {
 public:
  virtual ~UnsolicitedActions() = default;

  // Takes the event (Event::post).
  virtual void post(Event* event) = 0;
  // The device object's status (0 to 19).
  virtual int getDeviceStatus() = 0;
  virtual bool isCallControlGuardActive() = 0;
  // AtCommands::COPSQuery.
  virtual void queryOperatorMode() = 0;
  // AtCommands::CMGR for a message stored at `index`.
  virtual void readMessage(int index) = 0;
  // AtCommands::STCR with a type and a result.
  virtual void respondToToolkit(int type, int result) = 0;
  // Whether the card in the slot no longer identifies itself as the jacket,
  // asked of the multiplexer driver on the AT channel.
  virtual GSM::Result queryJacketReplaced(bool& replaced) = 0;
  // CbFolderImpl::addPage: whether the page was stored.
  virtual bool storeBroadcastPage(int serialNumber, int channel, int codingScheme, int page, int pages,
                                  const WCHAR* text) = 0;

  static UnsolicitedActions& library();
};
