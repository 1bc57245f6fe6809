// A typed text read as a supplementary-service string of the keypad's GSM
// procedures: prefix, service code and supplementary information fields up to
// the final '#', or a USSD string.
#pragma once

#include "SupplementaryServices.h"
#include "win32/types.h"

namespace Utilities {
// Character positions [begin, end) of a text.
struct Range {
  int begin = 0;
  int end = 0;
};
}  // namespace Utilities

struct ServiceString {
  static constexpr int kMaxFields = 4;

  GSM::SupplementaryServices::Code code = GSM::SupplementaryServices::cNoCode;
  GSM::SupplementaryServices::Action action = GSM::SupplementaryServices::cNoAction;
  // The position of the service code inside its row's range (3 for "753").
  int index = 0;
  // Characters up to and including the final '#'; 0 when the text is none.
  int length = 0;
  int fieldCount = 0;
  // The fields, or for USSD the body between the prefix and the '#'.
  Utilities::Range fields[kMaxFields];
  // Whether the service needs the network (false: a local procedure).
  bool network = true;

  // False, with length 0, when the text is no service string. Network
  // services and USSD are recognised only when `allowNetwork` is set.
  bool parse(const WCHAR* text, bool allowNetwork);
};
