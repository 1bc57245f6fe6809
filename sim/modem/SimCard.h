#pragma once
// The SIM: PIN and PUK with their retry counters, PIN2/PUK2, the PIN lock,
// fixed dialling, the phone books and the readiness of its files after the
// PIN was given.

#include <string>

#include "modem/ModemSettings.h"
#include "modem/PhoneBook.h"

namespace hdk::sim {

class SimCard {
public:
  enum class State { Absent, PinRequired, PukRequired, Ready, Blocked };

  explicit SimCard(const ModemSettings& settings);

  // A power-up of the modem: the PIN is asked for again when it is enabled.
  void powerUp();
  void insert();
  void remove();

  State state() const { return state_; }
  bool inserted() const { return state_ != State::Absent; }
  // The +CME error a command that needs the unlocked SIM gets, or 0.
  int accessError() const;
  // The +CMS error for the same situation (27.005 3.2.5), or 0.
  int messageAccessError() const;

  // Each returns 0 or a +CME error; wrong secrets count down and move on to
  // the PUK (or to a blocked card after the last PUK try).
  int enterPin(const std::string& pin);
  int enterPuk(const std::string& puk, const std::string& newPin);
  int checkPin(const std::string& pin);
  int checkPin2(const std::string& pin2);
  int changePin(const std::string& oldPin, const std::string& newPin);
  int changePin2(const std::string& oldPin2, const std::string& newPin2);
  int setPinLock(bool enable, const std::string& pin);
  int setFixedDialing(bool enable, const std::string& pin2);

  bool pinLockEnabled() const { return pinEnabled_; }
  bool fixedDialing() const { return fixedDialing_; }
  bool pin2Verified() const { return pin2Verified_; }
  int pinAttemptsLeft() const { return pinLeft_; }
  int pukAttemptsLeft() const { return pukLeft_; }
  int pin2AttemptsLeft() const { return pin2Left_; }

  // Phone book and message files become readable some time after the PIN.
  bool filesReady() const { return filesReady_; }
  void setFilesReady(bool ready) { filesReady_ = ready; }

  PhoneBook& book(const std::string& storage);  // "SM", "FD", "ON"
  bool hasBook(const std::string& storage) const;

  const std::string& imsi() const { return imsi_; }

  std::string selectedBook = "SM";  // +CPBS

private:
  static bool isPinText(const std::string& text, std::size_t min, std::size_t max);
  int wrongPin();

  State state_;
  std::string pin_, puk_, pin2_, puk2_;
  int pinLeft_, pukLeft_, pin2Left_, puk2Left_;
  int pinAttempts_, pukAttempts_;
  bool pinEnabled_;
  bool fixedDialing_ = false;
  bool pin2Verified_ = false;
  bool filesReady_ = false;
  std::string imsi_;
  PhoneBook sm_, fd_, on_;
};

}  // namespace hdk::sim
