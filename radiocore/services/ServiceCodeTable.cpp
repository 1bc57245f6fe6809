#include "ServiceCodeTable.h"

#include <cstdlib>
#include <cstring>

namespace {

using C = GSM::SupplementaryServices::Code;

// 22.030 Annex B service codes, in the order they are looked up.
const ServiceCodeRow kRows[] = {
    {"75", "75", C(2), true, 0, 4524},     {"750", "754", C(2), true, 0, 4524},  {"66", "66", C(3), true, 0, 4525},
    {"30", "30", C(4), true, 0, 4527},     {"31", "31", C(5), true, 1, 4526},    {"76", "76", C(6), true, 0, 4529},
    {"77", "77", C(7), true, 0, 4528},     {"21", "21", C(8), true, 2, 4530},    {"67", "67", C(9), true, 2, 4531},
    {"61", "61", C(10), true, 3, 4532},    {"62", "62", C(11), true, 2, 4533},   {"002", "002", C(12), true, 3, 4534},
    {"004", "004", C(13), true, 3, 4535},  {"43", "43", C(14), true, 1, 4536},   {"361", "361", C(15), true, 1, 4537},
    {"362", "362", C(16), true, 1, 4538},  {"363", "363", C(17), true, 1, 4539}, {"360", "360", C(18), true, 1, 4540},
    {"33", "33", C(19), true, 2, 4541},    {"331", "331", C(20), true, 2, 4542}, {"332", "332", C(21), true, 2, 4543},
    {"35", "35", C(22), true, 2, 4544},    {"351", "351", C(23), true, 2, 4545}, {"330", "330", C(24), true, 2, 4546},
    {"333", "333", C(25), true, 2, 4547},  {"353", "353", C(26), true, 2, 4548}, {"96", "96", C(27), true, 0, 4549},
    {"37", "37", C(28), true, 2, 4550},    {"070", "079", C(29), true, 0, 4551}, {"590", "599", C(30), true, 1, 4552},
    {"03", "03", C(31), true, 4, 4553},    {"04", "04", C(32), false, 3, 4554},  {"042", "042", C(33), false, 3, 4555},
    {"05", "05", C(34), false, 3, 4556},   {"052", "052", C(35), false, 3, 4557}, {"06", "06", C(36), false, 0, 4558},
};

}  // namespace

const ServiceCodeRow* ServiceCodeTable::find(const char* serviceCode, int& index) {
  const size_t length = std::strlen(serviceCode);
  for (const ServiceCodeRow& row : kRows) {
    if (std::strlen(row.lowest) != length) continue;
    if (std::strcmp(serviceCode, row.lowest) >= 0 && std::strcmp(serviceCode, row.highest) <= 0) {
      index = std::atoi(serviceCode) - std::atoi(row.lowest);
      return &row;
    }
  }
  return nullptr;
}

const ServiceCodeRow* ServiceCodeTable::rowOf(GSM::SupplementaryServices::Code code) {
  for (const ServiceCodeRow& row : kRows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}
