// A remote function for the link's tests: the reply is the input reversed,
// the result the input's size; a stream or an input of 0xEE bytes fails with
// the last error set.
#include <algorithm>
#include <cstring>

#include "hdk/ModuleExports.h"
#include "win32/errors.h"
#include "win32/kernel.h"

extern "C" DWORD REcho(DWORD inSize, BYTE* in, DWORD* outSize, BYTE** out, void* stream) {
  if (stream || (inSize && in[0] == 0xEE)) {
    LocalFree(in);
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR_INVALID_PARAMETER;
  }
  *out = static_cast<BYTE*>(LocalAlloc(LPTR, inSize ? inSize : 1));
  *outSize = inSize;
  if (inSize) std::reverse_copy(in, in + inSize, *out);
  LocalFree(in);
  return inSize;
}

HDK_EXPORT_TABLE(HDK_EXPORT("REcho", REcho));
