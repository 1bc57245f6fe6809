// The settings the library itself needs or that several modules share. The
// setters store without a range check and mark the settings changed when the
// value differs; GSM::Preferences::endEdit saves them.
#pragma once

#include "Result.h"
#include "ServiceCentreContainer.h"
#include "win32/types.h"

namespace GSM {

// Gives the library and its modules one abstract view of the shared settings, hiding how they are
// stored. A caller takes the object from Preferences::getMainPreferences, calls one or more
// setters, then Preferences::endEdit, which writes the file and afterwards tells the registered
// Preferences handlers. Modules call through the virtual table, so adding or reordering methods
// means rebuilding every module that uses it.
class MainPreferences {
 public:
  // Texts are the object's own, null when empty.
  virtual const WCHAR* getRingTone() const = 0;
  virtual int getRingRepeat() const = 0;
  virtual int getRingVolume() const = 0;
  virtual int getAlertMode() const = 0;
  virtual int getSilentAlertMode() const = 0;
  virtual int getVibrationLevel() const = 0;
  virtual bool getAutoRedial() const = 0;
  virtual int getRedialAttempts() const = 0;
  virtual int getRedialDelay() const = 0;
  virtual const WCHAR* getVoiceMailboxNumber() const = 0;
  virtual bool getHideOwnNumber() const = 0;
  virtual bool getDialSetting() const = 0;
  // Not const like the other getters: the caller gets a modifiable container, and no setter here
  // replaces it.
  virtual ServiceCentreContainer* getServiceCentres() = 0;
  // A plain int, while Message::setValidityPeriod takes an enum, so passing this value on needs a
  // cast.
  virtual int getDefaultValidityPeriod() const = 0;
  virtual bool getDefaultUseSameServiceCentre() const = 0;
  virtual bool getDefaultRequestStatusReport() const = 0;
  virtual bool getSendSetting() const = 0;
  virtual int getMessageAlertMode() const = 0;
  virtual const WCHAR* getMessageSound() const = 0;
  virtual bool getRuntimeSetting() const = 0;
  virtual bool getCbTicker() const = 0;
  virtual bool getCbTickerDirection() const = 0;
  virtual bool getCbDialog() const = 0;
  virtual bool getCbDialogForEvery() const = 0;

  virtual Result setRingTone(const WCHAR* tone) = 0;
  virtual Result setRingRepeat(int repeat) = 0;
  // With no range check, 250 is stored as 250; limits are up to the caller.
  virtual Result setRingVolume(int volume) = 0;
  virtual Result setAlertMode(int mode) = 0;
  virtual Result setSilentAlertMode(int mode) = 0;
  virtual Result setVibrationLevel(int level) = 0;
  virtual Result setAutoRedial(bool on) = 0;
  virtual Result setRedialAttempts(int attempts) = 0;
  virtual Result setRedialDelay(int delay) = 0;
  virtual Result setVoiceMailboxNumber(const WCHAR* number) = 0;
  virtual Result setHideOwnNumber(bool hide) = 0;
  virtual Result setDialSetting(bool setting) = 0;
  virtual Result setDefaultValidityPeriod(int period) = 0;
  virtual Result setDefaultUseSameServiceCentre(bool same) = 0;
  virtual Result setDefaultRequestStatusReport(bool request) = 0;
  virtual Result setSendSetting(bool setting) = 0;
  virtual Result setMessageAlertMode(int mode) = 0;
  virtual Result setMessageSound(const WCHAR* sound) = 0;
  // Kept for the clients only: never marks the settings changed.
  virtual Result setRuntimeSetting(bool setting) = 0;
  // These four setters return no Result, so a caller cannot learn of a failure from them.
  virtual void setCbTicker(bool on) = 0;
  virtual void setCbTickerDirection(bool direction) = 0;
  virtual void setCbDialog(bool on) = 0;
  virtual void setCbDialogForEvery(bool every) = 0;

 protected:
  // Protected, so holders of the pointer cannot delete it; Preferences::unload frees the object.
  virtual ~MainPreferences() = default;
};

}  // namespace GSM
