// A cell-broadcast page's text as the modem passes it, under the data coding
// scheme of its first octet. Oracle: the decoder never fails and never gives
// more characters than it was handed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CbsDataCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::u16string text;
  for (size_t i = 1; i < size; ++i) text += static_cast<char16_t>(data[i]);
  const std::u16string page = CbsDataCoding::decodePage(data[0], text);
  if (page.size() > text.size()) std::abort();
  return 0;
}
