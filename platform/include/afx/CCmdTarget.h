// What can receive commands: objects with a message map.
#pragma once

#include "afx/CObject.h"
#include "afx/MessageMap.h"

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

class CCmdTarget : public CObject {
 public:
  // Looks for a handler of the command or notification in this object's
  // table and its bases'. `code` is CN_COMMAND, a control's notification
  // code, or MAKELONG(code, message) for WM_NOTIFY and the reflected forms.
  // With `handlerInfo` it only tells whether a handler exists.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The entry of this object's tables for a message, id and code; null when none.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
};
