// What re-synchronisation needs of the parent port, the PC Card layer and
// the read thread. The driver implements it on the serial and card layers.
#pragma once

#include <cstdint>
#include <optional>

namespace chanmux {

class ResyncPort {
 public:
  virtual ~ResyncPort() = default;
  // Sets the port's wait mask to 0 (releasing the read thread) and closes it, when open.
  virtual void closeParentPort() = 0;
  // Clears the card-removed flag and opens the port again.
  virtual bool openParentPort() = 0;
  virtual void raiseDtrAndRts() = 0;
  // Octet 0 of the card's attribute memory; nothing when unreadable.
  virtual std::optional<uint8_t> crashMarker() = 0;
  // The UART's modem-status register.
  virtual uint8_t modemStatusRegister() = 0;
  virtual void setReadTotalConstant(uint32_t ms) = 0;
  virtual bool cardRemoved() = 0;
  // The card came back from a suspend (it kept its channels), not a re-insertion.
  virtual bool resumed() = 0;
  // Releases the read thread held during re-synchronisation and tells the
  // handles that wait for EV_EVENT1 that the device is back.
  virtual void deviceBack() = 0;
};

}  // namespace chanmux
