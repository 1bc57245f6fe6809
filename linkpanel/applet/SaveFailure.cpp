#include "SaveFailure.h"

#include "Connection.h"
#include "resource.h"

namespace linkpanel {
namespace {

constexpr DWORD kApplicationCodeBit = 0x20000000u;

}  // namespace

UINT gprsSaveFailureMessage(DWORD lastError, DWORD& shownCode) {
  shownCode = 0;
  // Every failed save is told: the model's own codes carry no application
  // bit (an unreleased index record after a failed write is still a failed
  // write), and a registry write that lost the access point name leaves the
  // platform's code.
  if (lastError == kErrorIndexFile) {
    shownCode = lastError;
    return IDS_INTERNAL_ERROR;
  }
  if (lastError & kApplicationCodeBit) {
    shownCode = lastError & ~kApplicationCodeBit;
    return IDS_INTERNAL_ERROR;
  }
  return IDS_NOT_SAVED;
}

}  // namespace linkpanel
