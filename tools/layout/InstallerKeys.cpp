#include "InstallerKeys.h"

#include "DriverRegistration.h"

namespace hdk::layout {

bool writeInstallerKeys() {
  // The jacket's card port as the platform names it.
  return RegisterMultiplexerDriver(u"COM5:") == 0 && WriteVirtualPortKeys() == 0;
}

}  // namespace hdk::layout
