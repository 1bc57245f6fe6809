// The display entries of the keypad view: a number being typed (with the
// call history at the cursor keys), a call with the DTMF digits typed during
// it, and the busy notice. What they need of the phone comes through
// CDisplayServices, so the entries are logic of their own.
#pragma once

#include <memory>

#include "DisplayEntry.h"

// A key the network plays as a DTMF tone: 0-9, "*", "#" and A to D in
// either case. The other keys of a number (letters, "+") are never sent
// as tones: the modem refuses them.
bool IsDtmfTone(int key);

class CDisplayServices {
 public:
  virtual ~CDisplayServices() = default;
  virtual CString Text(UINT id) = 0;
  // The supplementary services took the text as a service string.
  virtual bool Execute(LPCWSTR text, bool allowNetwork) = 0;
  // Queues a call unless a dial is pending; false (the failure shown) when
  // nothing was queued.
  virtual bool Dial(LPCWSTR number) = 0;
  virtual CString RedialNumber() = 0;
  virtual void SetRedialNumber(LPCWSTR number) = 0;
  // The display text of the contact with that number; empty without one.
  virtual CString LookupName(LPCWSTR number) = 0;
  virtual int GsmNetStatus() = 0;
  virtual void Beep() = 0;
  // The call history, position 0 the oldest: whether an entry is there, its
  // number (empty without one) and its contact's display text.
  virtual int HistorySize() = 0;
  virtual bool HistoryEntry(int position, CString& number, CString& name) = 0;
  // The current call at an index.
  virtual bool CallExists(int index) = 0;
  virtual int CallState(int index) = 0;
  virtual int CallDuration(int index) = 0;
  // The contact's name with the kind of its number (the number without a
  // name), the number itself, and the caller-id text.
  virtual CString CallName(int index) = 0;
  virtual CString CallNumber(int index) = 0;
  virtual bool CallContactHasName(int index) = 0;
  virtual CString CallerIdText(int index) = 0;
  virtual CString DisplayName(LPCWSTR number) = 0;
  // Answers the call unless an answer is pending.
  virtual void Answer(int index) = 0;
  virtual void Dtmf(WCHAR tone) = 0;
};

class CHistoryBrowser {
 public:
  // At the newest entry whose number is `number`, or has no number.
  CHistoryBrowser(CDisplayServices& services, LPCWSTR number);
  // Down: towards older entries. True when the position moved.
  bool Step(bool down);
  int GetPosition() const { return m_position; }

 private:
  bool Usable(int position, const CString& current, CString* number = nullptr);

  CDisplayServices& m_services;
  int m_position = -1;
};

class CNumberEntry : public CDisplayEntry {
 public:
  // The longest number the entry takes, as the call list does.
  static constexpr int kMaxLength = 32;

  explicit CNumberEntry(CDisplayServices& services, LPCWSTR text = u"");
  CString GetText(int line, int item) const override;
  int GetCallIndex() const override { return -1; }
  int OnKey(int key) override;

  const CString& GetTyped() const { return m_text; }
  bool IsSent() const { return m_sent; }

 protected:
  // Sends the text as a service string or a call; true when it was taken.
  bool SendText();

  CDisplayServices& m_services;
  CString m_text;
  CString m_label;
  CString m_matchedName;
  bool m_showName = false;
  bool m_sent = false;
  std::unique_ptr<CHistoryBrowser> m_browser;
};

class CCallEntry : public CNumberEntry {
 public:
  CCallEntry(CDisplayServices& services, int callIndex);
  CString GetText(int line, int item) const override;
  int GetCallIndex() const override { return m_callIndex; }
  int OnKey(int key) override;
  const CString& GetDisplayName() const { return m_displayName; }

 private:
  int m_callIndex;
  CString m_displayName;
};

class CBusyEntry : public CDisplayEntry {
 public:
  CBusyEntry(CDisplayServices& services, const CCallEntry& call);
  CString GetText(int line, int item) const override;

 private:
  CString m_label;
  CString m_number;
  CString m_name;
};
