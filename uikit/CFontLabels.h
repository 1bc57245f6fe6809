// Static controls in the kit's fixed text sizes. Each class shares one font
// among its instances in a program or module: the first instance makes it
// from the platform's system font, the last one deletes it.
#pragma once

#include "afx/Controls.h"

class CFontLabelBase : public CStatic {
 protected:
  // The class-wide font this label's class holds, or null when it could not
  // be made (the label then keeps the system font).
  virtual HFONT ClassFont() const = 0;
  void PreSubclassWindow() override;
};

class CSmallFontLabel : public CFontLabelBase {
 public:
  CSmallFontLabel();
  ~CSmallFontLabel() override;

 protected:
  HFONT ClassFont() const override;
};

class CFontLabel : public CFontLabelBase {
 public:
  CFontLabel();
  ~CFontLabel() override;

 protected:
  HFONT ClassFont() const override;
};

class CBoldFontLabel : public CFontLabelBase {
 public:
  CBoldFontLabel();
  ~CBoldFontLabel() override;

 protected:
  HFONT ClassFont() const override;
};

class CLargeFontLabel : public CFontLabelBase {
 public:
  CLargeFontLabel();
  ~CLargeFontLabel() override;

 protected:
  HFONT ClassFont() const override;
};
