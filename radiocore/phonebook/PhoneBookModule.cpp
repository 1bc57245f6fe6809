#include "PhoneBookModule.h"

#include "ResultCodes.h"
#include "win32/errors.h"

GSM::Result editFolderInModule(GSM::Folder*, HWND) {
  return GSM::Result(ResultCodes::kCannotExecuteFunction, ERROR_FILE_NOT_FOUND, GSM::Result::cSystemError);
}
