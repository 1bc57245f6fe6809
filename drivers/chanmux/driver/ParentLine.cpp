#include "ParentLine.h"

#include <atomic>

namespace chanmux {
namespace {
std::atomic<SerialLine*> g_parentLine{nullptr};
}

extern "C" void ChanmuxAttachParentLine(SerialLine* line) { g_parentLine = line; }

SerialLine* attachedParentLine() { return g_parentLine; }

}  // namespace chanmux
