#include "hdk/HostedJacket.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DeviceManager.h"
#include "hdk/Device.h"
#include "hdk/JacketHardware.h"
#include "modem/FirmwareImage.h"

namespace hdk::hw {
namespace {
constexpr char16_t kJacketPnpId[] = u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";
constexpr char16_t kFlashDiskKey[] = u"Drivers\\VlmDisk";

// The modem's own flash, kept in the handheld's folder as the jacket's disk
// is: firmware written to the modem stays on the jacket through the
// handheld's restarts.
std::filesystem::path modemFirmwareFile() { return deviceDirectory() / "modem firmware.img"; }

sim::ModemSettings modemSettings() {
  sim::ModemSettings settings;
  std::ifstream in(modemFirmwareFile(), std::ios::binary);
  const std::vector<uint8_t> flash{std::istreambuf_iterator<char>(in), {}};
  if (const auto identity = sim::firmwareIdentity(flash)) {
    settings.firmwareRevision = identity->revision;
    settings.firmwareVersion = identity->version;
  }
  return settings;
}

void keepModemFirmware(const std::vector<uint8_t>& flash) {
  // Whole or not at all: a handheld killed while it is written keeps the
  // firmware before.
  const auto file = modemFirmwareFile();
  auto written = file;
  written += ".new";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(flash.data()), std::streamsize(flash.size()));
    if (!out.flush()) return;
  }
  std::error_code ignored;
  std::filesystem::rename(written, file, ignored);
}
}  // namespace

HostedJacket::HostedJacket(devices::DeviceManager& manager)
    : manager_(manager), jacket_(std::make_shared<SimulatedJacket>(clock_, modemSettings())) {
  jacket_->withModem([](sim::Modem& modem) { modem.bootLoader().setFlashedHandler(keepModemFirmware); });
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
      jacket_->waitForWork();
    }
  });
}

HostedJacket::~HostedJacket() {
  stopping_ = true;
  jacket_->stopWaiting();
  poller_.join();
  manager_.setPowerListener(nullptr);
  loader_.reset();
  unhostJacket(control_);
  flash_.reset();  // after its driver went with the loader
}

}  // namespace hdk::hw
