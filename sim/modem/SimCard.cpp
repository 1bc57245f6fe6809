#include "modem/TypeOfAddress.h"
#include "modem/SimCard.h"

#include <algorithm>

#include "modem/AtResult.h"

namespace hdk::sim {

SimCard::SimCard(const ModemSettings& s)
    : state_(State::Absent),
      pin_(s.pin), puk_(s.puk), pin2_(s.pin2), puk2_(s.puk2),
      pinLeft_(s.pinAttempts), pukLeft_(s.pukAttempts), pin2Left_(s.pinAttempts), puk2Left_(s.pukAttempts),
      pinAttempts_(s.pinAttempts), pukAttempts_(s.pukAttempts),
      pinEnabled_(s.pinEnabled), imsi_(s.imsi),
      sm_(s.phoneBookCapacity), fd_(s.fixedDialingCapacity), on_(2) {
  if (s.simInserted) insert();
  on_.write(1, PhoneBookEntry{s.ownNumber, typeOfAddress(s.ownNumber), s.ownNumberAlpha});
}

void SimCard::powerUp() {
  filesReady_ = false;
  pin2Verified_ = false;
  // A power cycle brings no card into an empty holder.
  if (state_ == State::Absent) return;
  if (state_ == State::Blocked) return;
  if (state_ == State::PukRequired) return;  // the PUK state survives a power cycle
  state_ = pinEnabled_ ? State::PinRequired : State::Ready;
}

void SimCard::insert() {
  if (state_ != State::Absent) return;
  state_ = State::Ready;  // so that powerUp() decides afresh
  powerUp();
}

void SimCard::remove() {
  state_ = State::Absent;
  filesReady_ = false;
  pin2Verified_ = false;
}

int SimCard::accessError() const {
  switch (state_) {
    case State::Absent: return cme::kSimNotInserted;
    case State::PinRequired: return cme::kSimPinRequired;
    case State::PukRequired: return cme::kSimPukRequired;
    case State::Blocked: return cme::kSimFailure;
    case State::Ready: return 0;
  }
  return 0;
}

int SimCard::messageAccessError() const {
  switch (state_) {
    case State::Absent: return cms::kSimNotInserted;
    case State::PinRequired: return cms::kSimPinRequired;
    case State::PukRequired: return cms::kSimPukRequired;
    case State::Blocked: return cms::kSimFailure;
    case State::Ready: return filesReady_ ? 0 : cms::kSimBusy;
  }
  return 0;
}

bool SimCard::isPinText(const std::string& text, std::size_t min, std::size_t max) {
  return text.size() >= min && text.size() <= max &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int SimCard::wrongPin() {
  if (--pinLeft_ <= 0) {
    pinLeft_ = 0;
    state_ = State::PukRequired;
  }
  return cme::kIncorrectPassword;
}

int SimCard::enterPin(const std::string& pin) {
  if (state_ != State::PinRequired) return state_ == State::Ready ? cme::kOperationNotAllowed : accessError();
  if (pin != pin_) return wrongPin();
  pinLeft_ = pinAttempts_;
  state_ = State::Ready;
  return 0;
}

int SimCard::enterPuk(const std::string& puk, const std::string& newPin) {
  if (state_ != State::PukRequired) return state_ == State::Ready ? cme::kOperationNotAllowed : accessError();
  if (!isPinText(newPin, 4, 8)) return cme::kIncorrectParameters;
  if (puk != puk_) {
    if (--pukLeft_ <= 0) {
      pukLeft_ = 0;
      state_ = State::Blocked;
    }
    return cme::kIncorrectPassword;
  }
  pukLeft_ = pukAttempts_;
  pinLeft_ = pinAttempts_;
  pin_ = newPin;
  pinEnabled_ = true;
  state_ = State::Ready;
  return 0;
}

int SimCard::checkPin(const std::string& pin) {
  if (int error = accessError()) return error;
  if (pin != pin_) return wrongPin();
  pinLeft_ = pinAttempts_;
  return 0;
}

int SimCard::checkPin2(const std::string& pin2) {
  if (int error = accessError()) return error;
  if (pin2Left_ == 0) return cme::kSimPuk2Required;
  if (pin2 != pin2_) {
    if (--pin2Left_ <= 0) pin2Left_ = 0;
    return cme::kIncorrectPassword;
  }
  pin2Left_ = pinAttempts_;
  pin2Verified_ = true;
  return 0;
}

int SimCard::changePin(const std::string& oldPin, const std::string& newPin) {
  if (!isPinText(newPin, 4, 8)) return cme::kIncorrectParameters;
  if (int error = checkPin(oldPin)) return error;
  pin_ = newPin;
  return 0;
}

int SimCard::changePin2(const std::string& oldPin2, const std::string& newPin2) {
  if (!isPinText(newPin2, 4, 8)) return cme::kIncorrectParameters;
  if (int error = checkPin2(oldPin2)) return error;
  pin2_ = newPin2;
  return 0;
}

int SimCard::setPinLock(bool enable, const std::string& pin) {
  if (int error = checkPin(pin)) return error;
  pinEnabled_ = enable;
  return 0;
}

int SimCard::setFixedDialing(bool enable, const std::string& pin2) {
  if (int error = checkPin2(pin2)) return error;
  fixedDialing_ = enable;
  return 0;
}

PhoneBook& SimCard::book(const std::string& storage) {
  if (storage == "FD") return fd_;
  if (storage == "ON") return on_;
  return sm_;
}

bool SimCard::hasBook(const std::string& storage) const {
  return storage == "SM" || storage == "FD" || storage == "ON";
}

}  // namespace hdk::sim
