// The record as the library's preference block of the SMS service.
#include <new>

#include "Preferences.h"
#include "SmsSettings.h"

SmsSettings& TheSmsSettings() {
  static SmsSettings settings;
  return settings;
}

void LoadSmsSettings(SmsSettings& settings) {
  if (settings.loaded) return;
  settings.SetDefaults();
  const DWORD size = GSM::Preferences::getSizeOfPreferences(GSM::cMessages);
  if (size > 0) {
    if (auto* buffer = new (std::nothrow) uint8_t[size]) {
      if (GSM::Preferences::getPreferences(GSM::cMessages, buffer).isOk()) settings.Read(buffer, size);
      delete[] buffer;
    }
  }
  settings.loaded = true;
}

bool SaveSmsSettings(const SmsSettings& settings) {
  const std::vector<uint8_t> block = settings.Write();
  return GSM::Preferences::setPreferences(GSM::cMessages, block.data(), static_cast<DWORD>(block.size())).isOk();
}
