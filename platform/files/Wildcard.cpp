#include "Wildcard.h"

#include <string>

#include "hdk/Text.h"

namespace hdk::files {
namespace {

bool match(std::u16string_view p, std::u16string_view n) {
  size_t pi = 0, ni = 0;
  size_t starP = std::u16string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || foldCase(p[pi]) == foldCase(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::u16string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

}  // namespace

bool matchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  if (match(pattern, name)) return true;
  if (name.find(u'.') == std::u16string_view::npos && pattern.find(u'.') != std::u16string_view::npos) {
    std::u16string dotted(name);
    dotted += u'.';
    return match(pattern, dotted);
  }
  return false;
}

}  // namespace hdk::files
