// The common ground of the host's dialogs: a child dialog that fills the
// host's client area and subclasses its keys.
#pragma once

#include <memory>
#include <vector>

#include "ImageButton.h"
#include "afx/CDialog.h"
#include "afx/Gdi.h"

class CPhoneStateWnd;

class CPhoneStateDialog : public CDialog {
 public:
  CPhoneStateDialog(UINT templateId, CPhoneStateWnd* host);
  ~CPhoneStateDialog() override;

  // Creates the dialog on the host, filling its client area.
  bool CreateOnHost();
  CPhoneStateWnd* Host() const { return m_host; }

 protected:
  // Subclasses control `id` with a key of its own.
  CImageButton* AttachKey(UINT id, std::unique_ptr<CImageButton> key);
  CImageButton* Key(UINT id) const;
  void SetItemText(UINT id, UINT stringId);
  // Gives control `id` a font made from its own: height (0 keeps it),
  // weight and quality (0 keeps each).
  void DeriveItemFont(UINT id, CFont& font, LONG height, LONG weight, BYTE quality);
  // Places the shown buttons right to left in the order given, each sized to
  // its caption: the first keeps its right edge.
  void ArrangeRightToLeft(std::initializer_list<UINT> ids);
  // Modeless: OK and Cancel keys must not end the dialog on their own.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  UINT m_templateId;
  CPhoneStateWnd* m_host;
  std::vector<std::unique_ptr<CImageButton>> m_keys;
};
