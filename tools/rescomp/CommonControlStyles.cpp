// The common controls' style names a resource script may write (LVS_REPORT,
// TBS_HORZ, UDS_SETBUDDYINT ...), with their values from the platform's headers.
#include <map>

#include "StyleNames.h"
#include "win32/commctrl.h"

namespace hdk::rescomp {

std::optional<uint32_t> commonControlStyleNamed(const std::string& name) {
#define HDK_STYLE(n) {#n, static_cast<uint32_t>(n)}
  static const std::map<std::string, uint32_t> kStyles = {
      HDK_STYLE(LVS_ICON), HDK_STYLE(LVS_REPORT), HDK_STYLE(LVS_SINGLESEL), HDK_STYLE(LVS_SHOWSELALWAYS),
      HDK_STYLE(LVS_EDITLABELS), HDK_STYLE(LVS_OWNERDRAWFIXED), HDK_STYLE(LVS_NOCOLUMNHEADER),
      HDK_STYLE(LVS_NOSORTHEADER), HDK_STYLE(HDS_HORZ), HDK_STYLE(HDS_BUTTONS), HDK_STYLE(TBS_HORZ),
      HDK_STYLE(TBS_VERT), HDK_STYLE(TBS_AUTOTICKS), HDK_STYLE(TBS_BOTH), HDK_STYLE(TBS_NOTICKS),
      HDK_STYLE(UDS_WRAP), HDK_STYLE(UDS_SETBUDDYINT), HDK_STYLE(UDS_ALIGNRIGHT), HDK_STYLE(UDS_ALIGNLEFT),
      HDK_STYLE(UDS_AUTOBUDDY), HDK_STYLE(UDS_ARROWKEYS), HDK_STYLE(UDS_HORZ), HDK_STYLE(UDS_NOTHOUSANDS),
      HDK_STYLE(PBS_SMOOTH), HDK_STYLE(PBS_VERTICAL), HDK_STYLE(DTS_UPDOWN), HDK_STYLE(DTS_SHOWNONE),
      HDK_STYLE(DTS_SHORTDATEFORMAT), HDK_STYLE(DTS_LONGDATEFORMAT), HDK_STYLE(DTS_TIMEFORMAT),
      HDK_STYLE(DTS_RIGHTALIGN),
  };
#undef HDK_STYLE
  auto it = kStyles.find(name);
  if (it == kStyles.end()) return std::nullopt;
  return it->second;
}

}  // namespace hdk::rescomp
