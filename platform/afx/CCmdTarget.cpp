// Finding handlers in message maps.
#include "afx/CCmdTarget.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr};

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
      if (entry->pnRegistered) {
        if (message == *entry->pnRegistered && message != 0) return entry;
        continue;
      }
      if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID) {
        return entry;
      }
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  UINT message = HIWORD(static_cast<UINT>(code));
  UINT notification = LOWORD(static_cast<UINT>(code));
  if (message == 0) message = WM_COMMAND;
  // Notification codes are negative numbers; only their low word travels.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
      if (entry->pnRegistered || entry->nMessage != message || LOWORD(entry->nCode) != notification ||
          id < entry->nID || id > entry->nLastID) {
        continue;
      }
      if (handlerInfo) {
        handlerInfo->pTarget = this;
        return TRUE;
      }
      AFX_MSGCALL call{message, 0, 0, 0, id, extra};
      if (entry->pfn(this, call)) return TRUE;
    }
  }
  return FALSE;
}
