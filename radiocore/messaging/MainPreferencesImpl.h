// The library-wide main preferences: every setting with its default, the
// service-centre list with the SIM's own centre in entry 0, and the dialling
// prefixes of the handheld's locale.
#pragma once

#include <cstdint>

#include "MainPreferences.h"
#include "ServiceCentreContainerImpl.h"
#include "StringBuffer.h"

class PreferencesFile;

class MainPreferencesImpl : public GSM::MainPreferences {
 public:
  // What is known of the SIM's own centre.
  enum SimCentreState : int {
    cSimCentreLoading = 0,
    cSimCentreKnown = 1,
    cSimCentreQueryFailed = 2,
    cSimCentreNone = 3,
  };

  // The library's object, built with its defaults on first use.
  static MainPreferencesImpl* get();
  // Destroys the library's object, as the library does when it unloads; the
  // next get() builds a new one.
  static void destroy();

  MainPreferencesImpl();
  MainPreferencesImpl(const MainPreferencesImpl&) = delete;
  MainPreferencesImpl& operator=(const MainPreferencesImpl&) = delete;
  ~MainPreferencesImpl() override = default;

  const WCHAR* getRingTone() const override { return ringTone_.getText(); }
  int getRingRepeat() const override { return ringRepeat_; }
  int getRingVolume() const override { return ringVolume_; }
  int getAlertMode() const override { return alertMode_; }
  int getSilentAlertMode() const override { return silentAlertMode_; }
  int getVibrationLevel() const override { return vibrationLevel_; }
  bool getAutoRedial() const override { return autoRedial_; }
  int getRedialAttempts() const override { return redialAttempts_; }
  int getRedialDelay() const override { return redialDelay_; }
  const WCHAR* getVoiceMailboxNumber() const override { return voiceMailbox_.getText(); }
  bool getHideOwnNumber() const override { return hideOwnNumber_; }
  bool getDialSetting() const override { return dialSetting_; }
  GSM::ServiceCentreContainer* getServiceCentres() override { return &centres_; }
  int getDefaultValidityPeriod() const override { return validityPeriod_; }
  bool getDefaultUseSameServiceCentre() const override { return sameServiceCentre_; }
  bool getDefaultRequestStatusReport() const override { return statusReport_; }
  bool getSendSetting() const override { return sendSetting_; }
  int getMessageAlertMode() const override { return messageAlertMode_; }
  const WCHAR* getMessageSound() const override { return messageSound_.getText(); }
  bool getRuntimeSetting() const override { return runtimeSetting_; }
  bool getCbTicker() const override { return cbTicker_; }
  bool getCbTickerDirection() const override { return cbTickerDirection_; }
  bool getCbDialog() const override { return cbDialog_; }
  bool getCbDialogForEvery() const override { return cbDialogForEvery_; }

  GSM::Result setRingTone(const WCHAR* tone) override;
  GSM::Result setRingRepeat(int repeat) override;
  GSM::Result setRingVolume(int volume) override;
  GSM::Result setAlertMode(int mode) override;
  GSM::Result setSilentAlertMode(int mode) override;
  GSM::Result setVibrationLevel(int level) override;
  GSM::Result setAutoRedial(bool on) override;
  GSM::Result setRedialAttempts(int attempts) override;
  GSM::Result setRedialDelay(int delay) override;
  GSM::Result setVoiceMailboxNumber(const WCHAR* number) override;
  GSM::Result setHideOwnNumber(bool hide) override;
  GSM::Result setDialSetting(bool setting) override;
  GSM::Result setDefaultValidityPeriod(int period) override;
  GSM::Result setDefaultUseSameServiceCentre(bool same) override;
  GSM::Result setDefaultRequestStatusReport(bool request) override;
  GSM::Result setSendSetting(bool setting) override;
  GSM::Result setMessageAlertMode(int mode) override;
  GSM::Result setMessageSound(const WCHAR* sound) override;
  GSM::Result setRuntimeSetting(bool setting) override;
  void setCbTicker(bool on) override;
  void setCbTickerDirection(bool direction) override;
  void setCbDialog(bool on) override;
  void setCbDialogForEvery(bool every) override;

  int getSpeakerVolume() const { return speakerVolume_; }
  void setSpeakerVolume(int volume);

  bool isModified() const { return modified_ || centres_.isModified(); }
  // Marks the settings changed again, after a save that did not reach the file.
  void markModified() { modified_ = true; }
  // Both write and read the fields in the file's order and clear the
  // modified flags. A read cut short keeps the fields not reached.
  void save(PreferencesFile& file);
  void load(PreferencesFile& file, uint32_t version);

  void setDefaultServiceCentres();
  // The SIM's answer to the service-centre query; saves the preferences.
  void setSimServiceCentre(const WCHAR* number);
  int getSimServiceCentreState() const { return simCentreState_; }
  void setSimServiceCentreState(int state) { simCentreState_ = state; }
  void updateSimServiceCentre();

  void updateDialingPrefixes();
  const WCHAR* getInternationalPrefix() const { return internationalPrefix_.getText(); }
  const WCHAR* getNationalPrefix() const { return nationalPrefix_.getText(); }
  bool hasNationalPrefix() const { return hasNationalPrefix_; }

 private:
  GSM::Result setNumber(int& field, int value);
  GSM::Result setFlag(bool& field, bool value);
  GSM::Result setText(StringBuffer& field, const WCHAR* value);
  void loadServiceCentres(PreferencesFile& file);

  StringBuffer ringTone_;
  int ringRepeat_ = 1;
  int ringVolume_ = 50;
  int speakerVolume_ = 60;
  int alertMode_ = 1;
  int silentAlertMode_ = 0;
  int vibrationLevel_ = 50;
  bool autoRedial_ = false;
  int redialAttempts_ = 5;
  int redialDelay_ = 120;
  StringBuffer voiceMailbox_;
  bool hideOwnNumber_ = false;
  bool dialSetting_ = true;
  ServiceCentreContainerImpl centres_;
  int validityPeriod_ = 255;
  bool sameServiceCentre_ = false;
  bool statusReport_ = false;
  bool sendSetting_ = true;
  int messageAlertMode_ = 1;
  StringBuffer messageSound_;
  int simCentreState_ = cSimCentreLoading;
  StringBuffer storedSimCentre_;
  bool modified_ = false;
  bool runtimeSetting_ = true;
  StringBuffer nationalPrefix_;
  bool hasNationalPrefix_ = false;
  StringBuffer internationalPrefix_;
  bool cbTicker_ = false;
  bool cbTickerDirection_ = false;
  bool cbDialog_ = false;
  bool cbDialogForEvery_ = false;
};
