#include "DisplayEntry.h"

namespace {
CDisplaySink* currentSink = nullptr;
}

CDisplaySink* GetDisplaySink() { return currentSink; }
void SetDisplaySink(CDisplaySink* sink) { currentSink = sink; }

int CDisplayEntry::GetItemCount(int) const { return 1; }
bool CDisplayEntry::IsItemBold(int, int) const { return false; }
int CDisplayEntry::OnKey(int) { return kNotForEntry; }

void CDisplayEntry::NotifyChanged() {
  if (m_notifyOnChange && currentSink) currentSink->Refresh();
}
