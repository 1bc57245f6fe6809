#include <mutex>

#include "hdk/JacketHardware.h"

namespace hdk::hw {
namespace {

std::mutex hostMutex;
std::shared_ptr<JacketHardware> hosted;

}  // namespace

HANDLE hostJacket(std::shared_ptr<JacketHardware> jacket) {
  {
    std::lock_guard lock(hostMutex);
    hosted = std::move(jacket);
  }
  // Registered after the jacket is in place: the driver's Init may look for it.
  HANDLE device = RegisterDevice(u"JKT", 1, u"hostutil.dll", 0);
  if (!device) {
    std::lock_guard lock(hostMutex);
    hosted.reset();
  }
  return device;
}

void unhostJacket(HANDLE controlDevice) {
  if (controlDevice) DeregisterDevice(controlDevice);
  std::lock_guard lock(hostMutex);
  hosted.reset();
}

std::shared_ptr<JacketHardware> hostedJacket() {
  std::lock_guard lock(hostMutex);
  return hosted;
}

}  // namespace hdk::hw
