// What the phone view shows in its display lines: a display entry supplies
// the texts and takes the keys, and asks the module's current display sink
// (the view showing it) to redraw when they change.
#pragma once

#include "afx/CString.h"

class CDisplaySink {
 public:
  virtual ~CDisplaySink() = default;
  virtual void Refresh() = 0;
};

// The view registered as the module's display sink, or null.
CDisplaySink* GetDisplaySink();
void SetDisplaySink(CDisplaySink* sink);

class CDisplayEntry {
 public:
  // Results of OnKey.
  static constexpr int kNotForEntry = 1;
  static constexpr int kFinished = 2;
  static constexpr int kTaken = 3;

  virtual ~CDisplayEntry() = default;
  virtual int GetItemCount(int line) const;
  virtual bool IsItemBold(int line, int item) const;
  // Line 0 is the upper display line, line 1 the lower.
  virtual CString GetText(int line, int item) const = 0;
  // 0 idle or busy, -1 a number being typed, else the call's index.
  virtual int GetCallIndex() const { return 0; }
  virtual int OnKey(int key);

  void NotifyChanged();

  bool m_notifyOnChange = true;
};
