// The idle controls of the advanced dialog: the network-state label, the
// missed-calls and unread-messages drop-downs with their summary captions,
// the banner with its ticker, and the bottom toolbar.
#pragma once

#include <memory>

#include "CFontLabels.h"
#include "CTicker.h"
#include "CTickerWnd.h"
#include "Device.h"
#include "Phone.h"
#include "Preferences.h"
#include "SmsEventHandler.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"
#include "afx/Gdi.h"

class CPhoneWindow;
class CStatusEntry;

class CStateStatic : public CStatic {
 public:
  // The text in the largest font (26 down to 13 pixels) that fits the width.
  void SetFittedText(LPCWSTR text);

 private:
  CFont m_font;
};

class CCaptionCombo : public CComboBox {
 public:
  BOOL AttachCaption(UINT id, CWnd* dialog);
  void SetCaption(LPCWSTR text);
  CString GetCaption() const;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void RepaintCaption();
  BOOL OnCaptionStateChange();
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  DECLARE_MESSAGE_MAP()

  CStatic m_caption;
  bool m_closedByKey = false;
};

class CMissedCallsCombo : public CCaptionCombo, public GSM::Phone {
 public:
  explicit CMissedCallsCombo(CPhoneWindow* phone) : m_pPhone(phone) {}
  void Fill();
  void OnSelected();
  void eventCallHistoryChanged() override;

 private:
  CPhoneWindow* m_pPhone;
};

class CUnreadSmsCombo : public CCaptionCombo, public GSM::SmsEventHandler {
 public:
  void Fill();
  void OnSelected();
  void eventMessageStatusChanged(int32_t id, GSM::Message::Status status) override;
};

class CBannerCtrl : public CTickerWnd,
                    public CTickerLineSource,
                    public GSM::Preferences,
                    public GSM::DeviceEventHandler {
 public:
  CBannerCtrl();
  ~CBannerCtrl() override;
  void SetStatusEntry(CStatusEntry* entry) { m_pEntry = entry; }
  bool ResetTicker();
  int GetLineCount() const;
  void FillTicker(CTicker* ticker) override;
  void eventMainPreferencesChanged() override;
  void eventNetStatusChanged(GSM::Device::Net net) override;
  void eventInformationUpdated(GSM::Device::Information item) override;

 protected:
  COLORREF BackgroundColour() const override;

 private:
  CStatusEntry* m_pEntry = nullptr;
  bool m_roaming = false;
};

class CPhoneToolBar : public CToolBar {
 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};
