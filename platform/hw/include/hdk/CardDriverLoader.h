// The device manager's side of the slot: when a card comes in, the driver its
// "Drivers\PCMCIA\<PnpId>" key names is activated (its "Drivers\Active" entry
// carries the "PnpId"); when the card leaves the slot, the driver goes. Across
// a suspend the driver stays, unless another card (or none) is in the slot
// after the resume. Runs in the
// process hosting the device manager and the slot; drivers are loaded on a
// thread of the loader's own, so their Init may wait for card events. Once a
// card's drivers are loaded or unloaded, the jacket manager's event is set.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "win32/pcmcia.h"

namespace hdk::devices {
class DeviceManager;
}

namespace hdk::hw {

class CardDriverLoader {
 public:
  // With the card `companionPnpId` the driver of the HKEY_LOCAL_MACHINE key
  // `companionKey` comes and goes too (the jacket's flash disk), its Init
  // given its own key.
  explicit CardDriverLoader(devices::DeviceManager& manager, std::u16string companionPnpId = {},
                            std::u16string companionKey = {});
  ~CardDriverLoader();
  CardDriverLoader(const CardDriverLoader&) = delete;
  CardDriverLoader& operator=(const CardDriverLoader&) = delete;

 private:
  static STATUS onCardEvent(CARD_EVENT event, CARD_SOCKET_HANDLE socket, PCARD_EVENT_PARMS parms);
  void run();
  void unload();
  void announceSlotChange();

  devices::DeviceManager& manager_;
  CARD_CLIENT_HANDLE client_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  enum class Work { Load, Unload, UnloadIfEmpty };
  std::deque<std::pair<Work, std::u16string>> work_;
  bool suspended_ = false;  // between the slot's suspend and resume events
  bool stopping_ = false;
  HANDLE loaded_ = nullptr;
  HANDLE companion_ = nullptr;
  std::u16string companionPnpId_, companionKey_;
  std::u16string loadedPnpId_;
  HANDLE slotChanged_ = nullptr;  // the jacket manager's event
  std::thread worker_;
};

}  // namespace hdk::hw
