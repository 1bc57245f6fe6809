// A proactive command of the SIM toolkit as the toolkit service shows it:
// what kind of dialog, its texts, its menu, the answers it offers and the
// characters an answer may hold.
#pragma once

#include "SimToolkitAnswer.h"
#include "SimToolkitMenuImpl.h"
#include "StringBuffer.h"

class SimToolkitCommand {
 public:
  static constexpr int cKindNone = 0;
  static constexpr int cKindDisplay = 1;
  static constexpr int cKindMenu = 2;
  static constexpr int cKindInput = 3;

  // The modem's proactive command type; 0xFF when missing.
  explicit SimToolkitCommand(int type = 0xFF) : type(type) {}
  SimToolkitCommand(const SimToolkitCommand&) = delete;
  SimToolkitCommand& operator=(const SimToolkitCommand&) = delete;
  virtual ~SimToolkitCommand() = default;

  int kind = cKindNone;
  int type;
  int priority = 0;
  SimToolkitMenuImpl menu;
  // The command's text, and GET INPUT's default answer or a notice's second text.
  StringBuffer text;
  StringBuffer defaultText;
  int minLength = 0;
  int maxLength = 200;
  bool hiddenInput = false;
  bool clearFlag = true;
  const GSM::SimToolkitAnswer* answers = SimToolkitAnswers::kOk;
  int inputMode = 0;
  bool answerOutstanding = false;
};
