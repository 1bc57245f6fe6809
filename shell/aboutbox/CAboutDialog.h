// The product's information screen: a full-screen picture with the product
// text, the build and version texts in its lower corners; a tap or losing
// activation closes it.
#pragma once

#include "CPictureStatic.h"
#include "afx/CDialog.h"
#include "afx/Gdi.h"
#include "resource.h"

// The picture passes taps on to the dialog, which closes on any.
class CAboutPicture : public CPictureStatic {
 public:
  CAboutPicture() : CPictureStatic(IDP_ABOUT) {}

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CAboutDialog : public CDialog {
 public:
  explicit CAboutDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  const CString& GetProductText() const { return m_strProduct; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadProductText();

  CAboutPicture m_picture;
  CString m_strProduct;
  CString m_strComments;
  CString m_strProductVersion;
  bool m_bSipWasUp = false;
  CBrush m_background;
};

// The product text: string 0 of the GSM library's texts in the handheld's
// language, else the fixed text.
CString ReadGsmProductText();
