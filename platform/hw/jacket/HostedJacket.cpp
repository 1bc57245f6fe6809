#include "hdk/HostedJacket.h"

#include "DeviceManager.h"
#include "hdk/JacketHardware.h"

namespace hdk::hw {
namespace {
// How often the modem's timed work (rings, delayed answers) runs, in the
// layer's time.
constexpr auto kPollPeriod = std::chrono::milliseconds(10);
constexpr char16_t kJacketPnpId[] = u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
constexpr char16_t kFlashDiskKey[] = u"Drivers\\VlmDisk";
}  // namespace

HostedJacket::HostedJacket(devices::DeviceManager& manager)
    : manager_(manager), jacket_(std::make_shared<SimulatedJacket>(clock_)) {
  if (auto settings = readFlashSettings()) {
    flash_ = std::make_unique<HostedFlash>(clock_, settings->config, settings->windowBase);
    if (!flash_->ok()) flash_.reset();
  }
  control_ = hostJacket(jacket_);
  loader_ = flash_ ? std::make_unique<CardDriverLoader>(manager_, kJacketPnpId, kFlashDiskKey)
                   : std::make_unique<CardDriverLoader>(manager_);
  manager_.setPowerListener([jacket = jacket_](bool suspending, devices::WakeReason) {
    if (suspending) {
      jacket->socket().suspend();
    } else {
      jacket->socket().resume();
    }
  });
  poller_ = std::thread([this] {
    while (!stopping_) {
      jacket_->poll();
      std::this_thread::sleep_for(clock_.hostSpan(kPollPeriod));
    }
  });
}

HostedJacket::~HostedJacket() {
  stopping_ = true;
  poller_.join();
  manager_.setPowerListener(nullptr);
  loader_.reset();
  unhostJacket(control_);
  flash_.reset();  // after its driver went with the loader
}

}  // namespace hdk::hw
