#include "ErrorTextIds.h"

#include <cstdint>
#include <span>

namespace ErrorTextIds {
namespace {

struct Entry {
  uint16_t code;
  uint16_t textId;
};

// Platform last-error codes.
constexpr Entry kSystemErrors[] = {
    {2, 4262},  {3, 4263},   {4, 4201},  {8, 4201},  {14, 4201}, {39, 4201}, {82, 4201},
    {112, 4201}, {155, 4201}, {5, 4264}, {32, 4264}, {33, 4264}, {23, 4265}, {25, 4266},
    {26, 4266}, {27, 4266},  {29, 4266}, {30, 4266}, {1005, 4266}, {126, 4200},
};

// GSM 07.07 mobile equipment errors.
constexpr Entry kCmeErrors[] = {
    {0, 4231},  {3, 4277},  {30, 4277}, {4, 4273},  {5, 4232},  {6, 4232},  {7, 4232},
    {40, 4232}, {41, 4232}, {42, 4232}, {43, 4232}, {44, 4232}, {45, 4232}, {46, 4232},
    {47, 4232}, {10, 4233}, {11, 4234}, {12, 4235}, {13, 4236}, {14, 4237}, {15, 4238},
    {16, 4239}, {17, 4260}, {18, 4261}, {20, 4242}, {23, 4243}, {31, 4245}, {32, 4246},
    {520, 4279}, {521, 4281},
};

// GSM 07.05 message service errors and the SMS network causes below 256.
constexpr Entry kCmsErrors[] = {
    {1, 4247},   {195, 4247}, {8, 4248},   {29, 4248},  {38, 4248},  {47, 4248},  {50, 4248},
    {69, 4248},  {193, 4248}, {194, 4248}, {10, 4249},  {17, 4231},  {41, 4231},  {111, 4231},
    {127, 4231}, {210, 4231}, {255, 4231}, {300, 4231}, {500, 4231}, {21, 4250},  {22, 4251},
    {42, 4251},  {192, 4251}, {27, 4252},  {81, 4253},  {95, 4253},  {96, 4253},  {304, 4253},
    {305, 4253}, {97, 4254},  {99, 4254},  {128, 4254}, {129, 4254}, {143, 4254}, {144, 4254},
    {145, 4254}, {159, 4254}, {176, 4254}, {197, 4254}, {198, 4254}, {196, 4255}, {208, 4242},
    {211, 4242}, {322, 4242}, {310, 4233}, {311, 4234}, {312, 4232}, {313, 4236}, {314, 4237},
    {315, 4238}, {316, 4235}, {317, 4260}, {318, 4261}, {320, 4243}, {330, 4256}, {331, 4244},
    {332, 4245}, {520, 4280},
};

// The whole code is compared, so codes above 65535 never match a 16-bit key.
UINT find(std::span<const Entry> table, DWORD code) {
  for (const Entry& entry : table) {
    if (entry.code == code) return entry.textId;
  }
  return 0;
}

}  // namespace

UINT forSystemError(DWORD code) { return find(kSystemErrors, code); }
UINT forCmeError(DWORD code) { return find(kCmeErrors, code); }
UINT forCmsError(DWORD code) { return find(kCmsErrors, code); }

}  // namespace ErrorTextIds
