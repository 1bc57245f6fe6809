// The service codes of the keypad's GSM procedures the library knows, with the
// code each stands for, whether it needs the network, how many supplementary
// information fields it takes and the string id of its name.
#pragma once

#include "SupplementaryServices.h"
#include "win32/types.h"

struct ServiceCodeRow {
  const char* lowest;
  const char* highest;
  GSM::SupplementaryServices::Code code;
  bool network;
  int maxFields;
  UINT nameId;
};

class ServiceCodeTable {
 public:
  // The row whose range holds the service code (two or three digits,
  // compared as text of the same length) and the code's place in it; null
  // when none does.
  static const ServiceCodeRow* find(const char* serviceCode, int& index);
  // The row of a code; null for codes without a row (none and USSD).
  static const ServiceCodeRow* rowOf(GSM::SupplementaryServices::Code code);
};
