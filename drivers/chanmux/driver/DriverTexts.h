// The driver's texts: from its language file "ChanmuxLang.dll" when the
// handheld has one, else from the driver's own resources. The language file
// is held from the multiplexer's start to its end.
#pragma once

#include <string>

#include "win32/modules.h"
#include "win32/types.h"

namespace chanmux {

class DriverTexts {
 public:
  static constexpr UINT kCaption = 2;     // "HDX Driver"
  static constexpr UINT kRebootText = 4;  // the reboot prompt

  DriverTexts();
  ~DriverTexts();
  DriverTexts(const DriverTexts&) = delete;
  DriverTexts& operator=(const DriverTexts&) = delete;

  // Empty when neither the language file nor the driver has the text.
  std::u16string text(UINT id) const;

 private:
  HMODULE language_ = nullptr;
};

}  // namespace chanmux
