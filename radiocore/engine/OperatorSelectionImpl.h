// The calls into the operator selection and its deferred requests that reach it from this library's threads and its
// receiver window.
//
// Seam: the operator selection and its deferred requests does not exist yet, so get() finds none and nothing is called.
// The operator selection replaces this.
#pragma once

#include "Result.h"

class OperatorSelectionImpl {
 public:
  // Null while there is none.
  static OperatorSelectionImpl* get();

  GSM::Result setAutomaticSelection();
  GSM::Result set();
  GSM::Result query();
};
