#include "Result.h"

#include "ErrorTextIds.h"
#include "ResultCodes.h"
#include "StringBuffer.h"

namespace GSM {
namespace {

// Each thread has its own message, which that thread's next call replaces:
// the forwarder and worker threads ask for messages as the UI thread does.
thread_local StringBuffer threadMessage;

}  // namespace

const WCHAR* Result::getErrorMessage() const {
  UINT causeId = 0;
  short functionCode = functionCode_;
  switch (source_) {
    case cStringId:
      causeId = errorCode_ & 0xFFFF;
      break;
    case cSystemError:
      causeId = ErrorTextIds::forSystemError(errorCode_);
      if (causeId == 0) causeId = ResultCodes::kUnexpectedError;
      break;
    case cCmeError:
      causeId = ErrorTextIds::forCmeError(errorCode_);
      if (causeId == 0) causeId = ResultCodes::kUnexpectedModemError;
      // A refused PIN or PUK is told as such, without the operation.
      if (functionCode == ResultCodes::kCannotPassPin &&
          (causeId == ResultCodes::kPinRequired || causeId == ResultCodes::kPukRequired ||
           causeId == ResultCodes::kPasswordIncorrect)) {
        causeId = ResultCodes::kPasswordNotAccepted;
        functionCode = 0;
      }
      break;
    case cCmsError:
      causeId = ErrorTextIds::forCmsError(errorCode_);
      if (causeId == 0) causeId = ResultCodes::kUnexpectedModemError;
      break;
    default:
      causeId = ResultCodes::kUnexpectedError;
      break;
  }
  // A lost connection says all there is to say.
  if (functionCode == ResultCodes::kConnectionLost) {
    causeId = ResultCodes::kConnectionLost;
    functionCode = 0;
  }

  StringBuffer cause;
  cause.loadString(causeId);
  StringBuffer function;
  if (functionCode != 0) function.loadString(static_cast<UINT>(static_cast<unsigned short>(functionCode)));

  threadMessage.clear();
  if (!function.isEmpty()) {
    threadMessage.assign(function);
    threadMessage.append(u".\n\n");
  }
  threadMessage.append(cause.getText());
  threadMessage.appendChar(u'.');
  return threadMessage.getText();
}

}  // namespace GSM
