/*
 * Keeps the library's settings in memory and carries them to and from a PreferencesFile. Setters
 * of the saved settings go through three helpers that raise modified_ only when a value differs,
 * while save() and load() go through the fields in one shared order and end by clearing the
 * modified flags. Entry 0 of centres_ stands for the SIM's own centre: its name is rebuilt from
 * simCentreState_, and storedSimCentre_ holds its number as last saved or loaded, so that a
 * different SIM can be noticed. The dialling prefixes are derived from the system locale and are
 * not saved.
 */
#include "MainPreferencesImpl.h"

#include <memory>
#include <new>

#include "CountryCodes.h"
#include "Preferences.h"
#include "PreferencesFile.h"
#include "win32/locale.h"

namespace {

constexpr UINT kDefaultRingToneText = 4410;
constexpr UINT kDefaultMessageSoundText = 4411;
constexpr UINT kSimCentreText = 4403;
constexpr UINT kLoadingText = 4404;

// Both limits count characters without the terminator, so buffers need one more. The international
// limit includes the leading plus.
constexpr int kMaxNationalPrefix = 9;
constexpr int kMaxInternationalPrefix = 6;

// Holds null until get() builds the object and again after destroy(). Returning the reference lets
// both work on the same pointer.
std::unique_ptr<MainPreferencesImpl>& preferencesInstance() {
  static std::unique_ptr<MainPreferencesImpl> preferences;
  return preferences;
}

void loadOr(StringBuffer& text, UINT id, const WCHAR* fallback) {
  if (!text.loadString(id)) text.assign(fallback);
}

// Null and empty count as the same text, so setting "" over an unset text is no change. The early
// return also keeps a null from reaching compare().
bool sameText(const StringBuffer& held, const WCHAR* given) {
  if (given == nullptr || given[0] == 0) return held.isEmpty();
  return !held.isEmpty() && held.compare(given) == 0;
}

void assignText(StringBuffer& text, const WCHAR* value) {
  if (value == nullptr || value[0] == 0) {
    text.clear();
  } else {
    text.assign(value);
  }
}

// Fields read from the file: a value outside its range stores the default;
// a read cut short by the end of the file leaves the field as it is.
void readNumber(PreferencesFile& file, int& field, int low, int high, int fallback) {
  // The cast brings back negative numbers that save() wrote as unsigned: 0xFFFFFFFF becomes -1 and
  // fails a lower bound of 0. With a range of 0 to 100 and a fallback of 50, 80 is kept and 150
  // becomes 50.
  const auto value = static_cast<int32_t>(file.readNumber());
  if (file.cutShort()) return;
  field = (value >= low && value <= high) ? value : fallback;
}

void readFlag(PreferencesFile& file, bool& field, bool fallback) {
  const uint32_t value = file.readNumber();
  if (file.cutShort()) return;
  // Only 0 and 1 are accepted as flags; a 7, for example, gives the fallback and does not count as
  // true.
  field = value <= 1 ? value == 1 : fallback;
}

void readText(PreferencesFile& file, StringBuffer& field, const WCHAR* whenEmpty) {
  // Reads into a local first, so that a read cut short cannot leave half a text in the field.
  StringBuffer value;
  file.readText(value);
  if (file.cutShort()) return;
  if (value.isEmpty() && whenEmpty != nullptr) {
    field.assign(whenEmpty);
  } else {
    field.assign(value);
  }
}

}  // namespace

// Returns null when there is no memory for the object. A pointer obtained here is dead after
// destroy().
MainPreferencesImpl* MainPreferencesImpl::get() {
  std::unique_ptr<MainPreferencesImpl>& preferences = preferencesInstance();
  if (!preferences) preferences.reset(new (std::nothrow) MainPreferencesImpl());
  return preferences.get();
}

void MainPreferencesImpl::destroy() { preferencesInstance().reset(); }

// The two sounds take their default names from string resources, with fixed names if those fail to
// load; the other defaults are the initialisers in the class. The centre list stays empty here:
// entry 0 comes from load() or setDefaultServiceCentres().
MainPreferencesImpl::MainPreferencesImpl() {
  loadOr(ringTone_, kDefaultRingToneText, u"Alarm1");
  loadOr(messageSound_, kDefaultMessageSoundText, u"Alarm2");
  updateDialingPrefixes();
}

// Setting the value already held leaves modified_ alone, so it causes no need to save. No range is
// checked here; load() applies the ranges when the value is read back.
GSM::Result MainPreferencesImpl::setNumber(int& field, int value) {
  if (field != value) {
    field = value;
    modified_ = true;
  }
  return GSM::Result();
}

GSM::Result MainPreferencesImpl::setFlag(bool& field, bool value) {
  if (field != value) {
    field = value;
    modified_ = true;
  }
  return GSM::Result();
}

GSM::Result MainPreferencesImpl::setText(StringBuffer& field, const WCHAR* value) {
  if (!sameText(field, value)) {
    assignText(field, value);
    modified_ = true;
  }
  return GSM::Result();
}

GSM::Result MainPreferencesImpl::setRingTone(const WCHAR* tone) { return setText(ringTone_, tone); }
GSM::Result MainPreferencesImpl::setRingRepeat(int repeat) { return setNumber(ringRepeat_, repeat); }
GSM::Result MainPreferencesImpl::setRingVolume(int volume) { return setNumber(ringVolume_, volume); }
GSM::Result MainPreferencesImpl::setAlertMode(int mode) { return setNumber(alertMode_, mode); }
GSM::Result MainPreferencesImpl::setSilentAlertMode(int mode) { return setNumber(silentAlertMode_, mode); }
GSM::Result MainPreferencesImpl::setVibrationLevel(int level) { return setNumber(vibrationLevel_, level); }
GSM::Result MainPreferencesImpl::setAutoRedial(bool on) { return setFlag(autoRedial_, on); }
GSM::Result MainPreferencesImpl::setRedialAttempts(int attempts) { return setNumber(redialAttempts_, attempts); }
GSM::Result MainPreferencesImpl::setRedialDelay(int delay) { return setNumber(redialDelay_, delay); }
GSM::Result MainPreferencesImpl::setVoiceMailboxNumber(const WCHAR* number) { return setText(voiceMailbox_, number); }
GSM::Result MainPreferencesImpl::setHideOwnNumber(bool hide) { return setFlag(hideOwnNumber_, hide); }
GSM::Result MainPreferencesImpl::setDialSetting(bool setting) { return setFlag(dialSetting_, setting); }
GSM::Result MainPreferencesImpl::setDefaultValidityPeriod(int period) { return setNumber(validityPeriod_, period); }
GSM::Result MainPreferencesImpl::setDefaultUseSameServiceCentre(bool same) {
  return setFlag(sameServiceCentre_, same);
}
GSM::Result MainPreferencesImpl::setDefaultRequestStatusReport(bool request) {
  return setFlag(statusReport_, request);
}
GSM::Result MainPreferencesImpl::setSendSetting(bool setting) { return setFlag(sendSetting_, setting); }
GSM::Result MainPreferencesImpl::setMessageAlertMode(int mode) { return setNumber(messageAlertMode_, mode); }
GSM::Result MainPreferencesImpl::setMessageSound(const WCHAR* sound) { return setText(messageSound_, sound); }

GSM::Result MainPreferencesImpl::setRuntimeSetting(bool setting) {
  // This setting is not part of save() or load(), so it does not raise modified_.
  runtimeSetting_ = setting;
  return GSM::Result();
}

void MainPreferencesImpl::setCbTicker(bool on) { setFlag(cbTicker_, on); }
void MainPreferencesImpl::setCbTickerDirection(bool direction) { setFlag(cbTickerDirection_, direction); }
void MainPreferencesImpl::setCbDialog(bool on) { setFlag(cbDialog_, on); }
void MainPreferencesImpl::setCbDialogForEvery(bool every) { setFlag(cbDialogForEvery_, every); }

void MainPreferencesImpl::setSpeakerVolume(int volume) { setNumber(speakerVolume_, volume); }

// The order and number of writes are the file's format: load() reads by position alone, with no
// names or tags. A new field therefore needs the same place in both methods and a version check
// for files written without it.
void MainPreferencesImpl::save(PreferencesFile& file) {
  file.writeText(ringTone_.getText());
  file.writeNumber(static_cast<uint32_t>(ringRepeat_));
  file.writeNumber(static_cast<uint32_t>(ringVolume_));
  file.writeNumber(static_cast<uint32_t>(speakerVolume_));
  file.writeNumber(static_cast<uint32_t>(alertMode_));
  file.writeNumber(static_cast<uint32_t>(silentAlertMode_));
  file.writeNumber(static_cast<uint32_t>(vibrationLevel_));
  file.writeNumber(autoRedial_ ? 1 : 0);
  file.writeNumber(static_cast<uint32_t>(redialAttempts_));
  file.writeNumber(static_cast<uint32_t>(redialDelay_));
  file.writeText(voiceMailbox_.getText());
  file.writeNumber(hideOwnNumber_ ? 1 : 0);
  file.writeNumber(dialSetting_ ? 1 : 0);
  file.writeNumber(static_cast<uint32_t>(validityPeriod_));
  file.writeNumber(sameServiceCentre_ ? 1 : 0);
  file.writeNumber(statusReport_ ? 1 : 0);
  file.writeNumber(sendSetting_ ? 1 : 0);
  file.writeNumber(static_cast<uint32_t>(messageAlertMode_));
  // Fills a position that load() reads and throws away; dropping it would shift every field after
  // it.
  file.writeNumber(0);
  file.writeText(messageSound_.getText());
  file.writeNumber(centres_.isInitial() ? 1 : 0);
  file.writeNumber(static_cast<uint32_t>(centres_.getCurrent()));
  // The count goes before the name and number pairs, so that loadServiceCentres() knows how many
  // to expect.
  file.writeNumber(static_cast<uint32_t>(centres_.size()));
  for (int i = 0; i < centres_.size(); ++i) {
    file.writeText(centres_.entry(i)->getName());
    file.writeText(centres_.entry(i)->getNumber());
  }
  file.writeNumber(cbTicker_ ? 1 : 0);
  file.writeNumber(cbTickerDirection_ ? 1 : 0);
  file.writeNumber(cbDialog_ ? 1 : 0);
  file.writeNumber(cbDialogForEvery_ ? 1 : 0);
  // Remembers the SIM number that went with this save; setSimServiceCentre() compares the SIM's
  // next answer with it.
  if (ServiceCentreImpl* sim = centres_.entry(0)) storedSimCentre_.assign(sim->getNumber());
  modified_ = false;
  centres_.clearModified();
}

// The ranges guard against odd values in the file. The fallbacks of the number and flag reads
// repeat the class's initialisers, so a changed default has to be changed in both places.
void MainPreferencesImpl::load(PreferencesFile& file, uint32_t version) {
  readText(file, ringTone_, u"Alarm1");
  readNumber(file, ringRepeat_, 0, 1, 1);
  readNumber(file, ringVolume_, 0, 100, 50);
  readNumber(file, speakerVolume_, 0, 100, 60);
  readNumber(file, alertMode_, 0, 2, 1);
  readNumber(file, silentAlertMode_, 0, 2, 0);
  readNumber(file, vibrationLevel_, 0, 100, 50);
  readFlag(file, autoRedial_, false);
  readNumber(file, redialAttempts_, 0, 99, 5);
  readNumber(file, redialDelay_, 0, 900, 120);
  readText(file, voiceMailbox_, nullptr);
  readFlag(file, hideOwnNumber_, false);
  readFlag(file, dialSetting_, true);
  readNumber(file, validityPeriod_, 0, 255, 255);
  readFlag(file, sameServiceCentre_, false);
  readFlag(file, statusReport_, false);
  readFlag(file, sendSetting_, true);
  readNumber(file, messageAlertMode_, 0, 2, 1);
  file.readNumber();
  readText(file, messageSound_, u"Alarm2");
  loadServiceCentres(file);
  // The four flags are read from version 2 on. For a lower version they are set here, since
  // reading on would go past the centres.
  if (version < 2) {
    cbTicker_ = false;
    cbTickerDirection_ = true;
    cbDialog_ = false;
    cbDialogForEvery_ = false;
  } else {
    const uint32_t ticker = file.readNumber();
    const uint32_t direction = file.readNumber();
    const uint32_t dialog = file.readNumber();
    const uint32_t every = file.readNumber();
    // The four are taken together or not at all, unlike the fields above, which are kept one by
    // one. A stored 2 turns the ticker and both dialog flags off but sets the direction, which
    // accepts anything but 0.
    if (!file.cutShort()) {
      cbTicker_ = ticker == 1;
      cbTickerDirection_ = direction != 0;
      cbDialog_ = dialog == 1;
      cbDialogForEvery_ = every == 1;
    }
  }
  modified_ = false;
  centres_.clearModified();
}

void MainPreferencesImpl::loadServiceCentres(PreferencesFile& file) {
  const uint32_t initial = file.readNumber();
  const auto current = static_cast<int32_t>(file.readNumber());
  const uint32_t count = file.readNumber();
  // One check covers the three reads above, and nothing has been changed yet if it fails.
  if (file.cutShort()) return;
  centres_.setInitial(initial != 0);
  // Entry 0 is the SIM's and is always taken, whatever state its number was
  // saved in; another entry without a name or a number is passed over, so
  // that the centres after it stay.
  for (uint32_t i = 0; i < count; ++i) {
    // The count comes from the file and is not trusted to be right: the loop ends at the first
    // pair cut short, so an excessive count adds no made-up entries. Pairs read before that stay.
    StringBuffer name, number;
    file.readText(name);
    file.readText(number);
    if (file.cutShort()) break;
    if (i == 0) {
      storedSimCentre_.assign(number);
    } else if (name.isEmpty() || number.isEmpty()) {
      continue;
    }
    centres_.add(name.getText(), number.getText());
  }
  // The choice is restored only once the entries it refers to are in the list, and the SIM entry
  // is then renamed for the present state.
  centres_.restoreCurrent(current);
  updateSimServiceCentre();
}

void MainPreferencesImpl::setDefaultServiceCentres() {
  // The blank entry has to come first, because updateSimServiceCentre() does nothing while there
  // is no entry 0.
  centres_.add(nullptr, nullptr);
  centres_.setInitial(true);
  updateSimServiceCentre();
  centres_.restoreCurrent(0);
  // The content a fresh system starts with is no change of the user's.
  centres_.clearModified();
}

// Rebuilds the name of entry 0 from simCentreState_, so it must be called after the state or
// number changes. With the fallback texts, a known number 12345 gives "SIM 12345" and the loading
// state "SIM Loading...". When the SIM has no centre the number is removed as well; in the
// remaining states it is left alone.
void MainPreferencesImpl::updateSimServiceCentre() {
  ServiceCentreImpl* sim = centres_.entry(0);
  if (sim == nullptr) return;
  StringBuffer name;
  loadOr(name, kSimCentreText, u"SIM");
  name.appendChar(u' ');
  if (simCentreState_ == cSimCentreKnown) {
    name.append(sim->getNumber());
  } else if (simCentreState_ == cSimCentreNone) {
    sim->setNumber(nullptr);
  } else {
    StringBuffer loading;
    loadOr(loading, kLoadingText, u"Loading...");
    name.append(loading.getText());
  }
  sim->setName(name.getText());
}

void MainPreferencesImpl::setSimServiceCentre(const WCHAR* number) {
  ServiceCentreImpl* sim = centres_.entry(0);
  if (sim == nullptr) return;
  const bool known = number != nullptr && number[0] != 0;
  if (known) {
    sim->setNumber(number);
    // A number other than the one last saved or loaded makes the SIM's centre the current one; the
    // same number keeps the user's choice. With 111 stored, an answer of 222 selects entry 0 and
    // an answer of 111 does not. An empty stored number also differs from any known one.
    if (!sameText(storedSimCentre_, sim->getNumber())) centres_.restoreCurrent(0);
  }
  simCentreState_ = known ? cSimCentreKnown : cSimCentreNone;
  updateSimServiceCentre();
  // Raised even when the number is unchanged, and before endEdit(), which does the saving.
  modified_ = true;
  GSM::Preferences::endEdit();
}

void MainPreferencesImpl::updateDialingPrefixes() {
  // Both are cleared first, so a locale without a country code ends with no prefixes and
  // hasNationalPrefix_ false.
  internationalPrefix_.clear();
  nationalPrefix_.clear();
  const LCID locale = GetSystemDefaultLCID();
  WCHAR code[16] = {};
  if (GetCountryCode(locale, code, 16)) {
    internationalPrefix_.assign(u"+");
    internationalPrefix_.append(code);
    // The plus is given up before any digit is: code 49 gives "+49", but 123456 would make seven
    // characters with the plus, so it is held as "123456". Only a longer code is then cut to six.
    if (internationalPrefix_.getLength() > kMaxInternationalPrefix) internationalPrefix_.assign(code);
    internationalPrefix_.truncate(kMaxInternationalPrefix);
    WCHAR prefix[kMaxNationalPrefix + 1] = {};
    if (GetCountryClass(locale, prefix, kMaxNationalPrefix + 1)) nationalPrefix_.assign(prefix);
    if (nationalPrefix_.getLength() == 0) nationalPrefix_.clear();
  }
  hasNationalPrefix_ = !nationalPrefix_.isEmpty();
}
