// The simple view of the phone window: a skinned keypad whose display lines
// show the current display entry (the idle status, a number being typed, a
// call or the busy notice), and whose buttons type digits, send, hang up,
// step the speaker volume and open the contacts, speed dial and history.
#pragma once

#include <memory>

#include "DisplayEntry.h"
#include "Phone.h"
#include "PhoneBook.h"
#include "PopupDialogs.h"
#include "VoiceSkin.h"
#include "afx/CWnd.h"

class CPhoneWindow;

class CSimplePhoneView : public CWnd, public GSM::Phone, public GSM::PhoneBook, public CDisplaySink {
 public:
  static constexpr UINT kViewId = 2115;

  explicit CSimplePhoneView(CPhoneWindow* phone);
  ~CSimplePhoneView() override;

  // The child window over the phone window's client area; false (after
  // "Invalid Skin File") when the skin cannot be loaded.
  BOOL CreateView();

  void Refresh() override;
  void eventCurrentCallsChanged() override;
  void eventBusy(int callIndex) override;
  void eventPhoneBookLookupFinished(GSM::Call::Id id) override;

  CDisplayEntry* GetDisplayEntry() const { return m_entry.get(); }
  CVoiceSkin& GetSkin() { return m_skin; }

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnLockKeyboard();
  void OnUnlockRequest();
  LRESULT OnLockedAnswer(WPARAM, LPARAM unlocked);
  LRESULT OnViewActivated(WPARAM, LPARAM);
  LRESULT OnViewDeactivated(WPARAM, LPARAM);
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void SetDisplayEntry(std::unique_ptr<CDisplayEntry> entry);
  void ReturnToIdle();
  void ApplyLockState();
  void ShowLocked(bool withUnlock);
  // Whether the display entry (or a new number entry) took the key.
  bool KeyInput(WCHAR key);
  void StopTimers();
  void StartIdleTimer();
  void HangUp();
  bool LoadPreferredSkin();
  void TellToolkitIdle(bool idle);

  CPhoneWindow* m_pPhone;
  std::unique_ptr<CDisplayEntry> m_entry;
  UINT_PTR m_busyTimer = 0;
  UINT_PTR m_idleTimer = 0;
  bool m_locked = false;
  CKeyboardLockedDialog m_lockedDialog;
  DWORD m_sendPressedAt = 0;
  CVoiceSkin m_skin;
  int m_pressed = 0;
};
