// A contact and its phone numbers as the phone book hands them out. Contacts
// are values: every holder keeps its own copy.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Result.h"
#include "win32/types.h"

namespace GSM {

class PhoneNumber {
 public:
  enum Id : int32_t {
    cMobile = 0,
    cCar = 1,
    cWork = 2,
    cWork2 = 3,
    cAssistant = 4,
    cHome = 5,
    cHome2 = 6,
    cPager = 7,
    cRadio = 8,
    cWorkFax = 9,
    cHomeFax = 10,
    cNone = 12,  // no default number chosen
  };
  static constexpr int kKinds = 11;

  virtual const WCHAR* getNumber() = 0;
  virtual Id getId() = 0;

  // The kind's label ("h", or "home" in the long form) in one library-wide
  // text that the next call overwrites. Callers pass 0 to 10.
  static const WCHAR* getIdName(Id id, bool longForm);

 protected:
  ~PhoneNumber() = default;
};

class Contact {
 public:
  static constexpr int kCompanyStandsForName = 3;

  virtual ~Contact();
  // The display name in one library-wide text that the next getName of any
  // contact overwrites.
  virtual const WCHAR* getName(int format, int mode, bool numberIfNoName, const WCHAR* extra) = 0;
  virtual int getNameKind() = 0;
  virtual PhoneNumber::Id getDefaultNumber() = 0;
  virtual Container<PhoneNumber*>* getNumbers() = 0;
  virtual Result setDefaultNumber(PhoneNumber::Id id) = 0;
};

}  // namespace GSM

// Steps through the kinds.
GSM::PhoneNumber::Id operator++(GSM::PhoneNumber::Id& id);
