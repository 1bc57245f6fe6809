// A help page laid out for the handheld's screen: parsed and laid out by
// litehtml, drawn with the platform's drawing calls and fonts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "win32/gdi.h"

namespace hdk::help {

class HelpPage {
 public:
  // The page's text (UTF-8 HTML) laid out `width` pixels wide.
  HelpPage(const std::string& html, int width);
  ~HelpPage();
  HelpPage(const HelpPage&) = delete;
  HelpPage& operator=(const HelpPage&) = delete;

  // Lays the page out again for another width.
  void layOut(int width);
  int height() const;
  // The page's title; empty when it has none.
  std::u16string title() const;
  // How far down the page the anchor (<a name> or an id) starts; none when
  // the page has no such anchor.
  std::optional<int> anchorTop(std::string_view name) const;
  // Draws the part of the page from `top` down into `area` of the context.
  void draw(HDC dc, int top, const RECT& area);
  // A tap at a point of the page: the anchor of a link within the page that
  // was tapped ("#Voice" gives "Voice"); none for a tap elsewhere.
  std::optional<std::string> tap(int x, int y);

 private:
  class Painter;
  std::unique_ptr<Painter> painter_;
};

}  // namespace hdk::help
