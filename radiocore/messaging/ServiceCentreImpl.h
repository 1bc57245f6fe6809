// One entry of the service-centre list: a name of at most 39 characters and a
// number of at most 19; longer texts are cut.
#pragma once

#include "ServiceCentre.h"
#include "StringBuffer.h"
#include "win32/types.h"

class ServiceCentreImpl : public GSM::ServiceCentre {
 public:
  static constexpr int kMaxName = 39;
  static constexpr int kMaxNumber = 19;

  ServiceCentreImpl(const WCHAR* name, const WCHAR* number);
  ~ServiceCentreImpl() override = default;

  const WCHAR* getName() const override { return name_.getText(); }
  const WCHAR* getNumber() const override { return number_.getText(); }

  void setName(const WCHAR* name);
  void setNumber(const WCHAR* number);

 private:
  StringBuffer name_;
  StringBuffer number_;
};
