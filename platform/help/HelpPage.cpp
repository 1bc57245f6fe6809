/*
 * Parses one UTF-8 HTML page with litehtml and makes it measurable, drawable, searchable by anchor
 * and tappable. HelpPage only forwards to Painter, which owns the parsed document and is also the
 * container that litehtml calls back for fonts, text widths, fills and clicks. load has to come
 * first, because the other calls work on the document it creates; layOut renders that same
 * document again for a new width. Measuring uses a memory context kept for the purpose and drawing
 * uses the caller's context, but both look their fonts up by id in one map. Positions are page
 * coordinates, with row 0 at the page's start, until draw shifts them into the window.
 */
#include "HelpPage.h"

#include <litehtml.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "hdk/Text.h"

namespace hdk::help {
namespace {

// The viewer's own defaults for the elements a help page uses: block
// structure, headings, lists, emphasis and links, sized for a 240-pixel
// screen. Anything a page's own style says comes after these.
constexpr const char* kDefaultStyles = R"(
html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, blockquote, pre, address, center, hr, form
  { display: block; }
head, title, meta, link, style, script { display: none; }
html { background-color: white; }
body { margin: 4px 6px 8px 6px; color: black; font-size: 12px; line-height: 1.25; }
p { margin-top: 5px; margin-bottom: 5px; }
h1 { font-size: 17px; font-weight: bold; margin: 6px 0; }
h2 { font-size: 15px; font-weight: bold; margin: 6px 0; color: #000080; }
h3 { font-size: 13px; font-weight: bold; margin: 10px 0 3px 0; color: #000080; }
h4, h5, h6 { font-size: 12px; font-weight: bold; margin: 8px 0 3px 0; }
ul, ol { margin: 4px 0; padding-left: 16px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; margin: 2px 0; }
dd { margin-left: 16px; }
b, strong, th { font-weight: bold; }
i, em, cite, var { font-style: italic; }
u { text-decoration: underline; }
a[href] { color: #0000ff; text-decoration: underline; }
pre, code, tt { white-space: pre; }
pre { margin: 5px 0; }
hr { border-top: 1px solid #808080; margin: 5px 0; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; } tbody { display: table-row-group; } tfoot { display: table-footer-group; }
tr { display: table-row; } td, th { display: table-cell; padding: 1px; vertical-align: top; }
)";

// Alpha is dropped here, so a caller that cares about transparency has to test it beforehand, as
// draw_background does.
COLORREF colourOf(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }

}  // namespace

// The document keeps a plain pointer to this object as its container, so a Painter must stay at
// one address for as long as its document lives.
class HelpPage::Painter final : public litehtml::document_container {
  // What has to be remembered per font id: the decoration because draw_text paints the underline
  // itself, and the ascent because it leads from the top of a text cell down to the baseline.
  struct Font {
    HFONT handle = nullptr;
    unsigned int decoration = 0;
    int ascent = 0;
    int height = 0;
  };

 public:
  // The default styles must be in the context before load, since a document takes them from there
  // while it is being created.
  Painter() : measure_(CreateCompatibleDC(nullptr)) { context_.load_master_stylesheet(kDefaultStyles); }
  ~Painter() {
    // The document goes first because its destructor returns its fonts through delete_font, which
    // needs fonts_. Left to member order, fonts_ would be destroyed before document_, as it is
    // declared later.
    document_.reset();
    for (auto& [id, font] : fonts_) DeleteObject(font.handle);
    DeleteDC(measure_);
  }

  void load(const std::string& html, int width) {
    // Set before parsing, because litehtml asks get_media_features and get_client_rect for the
    // width while it works.
    width_ = width;
    document_ = litehtml::document::createFromUTF8(html.c_str(), this, &context_);
    document_->render(width);
  }
  void layOut(int width) {
    width_ = width;
    document_->render(width);
  }
  int height() const { return document_->height(); }
  const std::u16string& title() const { return title_; }

  // Looks the name up through CSS attribute selectors, so the whole value must match. An empty
  // name gives none, which leaves a request without a topic at the top of the page.
  std::optional<int> anchorTop(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    const std::string quoted = "\"" + std::string(name) + "\"";
    // A named anchor wins over an element whose id has the same value.
    for (const std::string& selector : {"a[name=" + quoted + "]", "[id=" + quoted + "]"}) {
      if (auto found = document_->root()->select_one(selector)) {
        // An anchor around no text has no height of its own: its place is
        // where its block starts.
        litehtml::element::ptr placed = found;
        while (placed->height() == 0 && placed->parent()) placed = placed->parent();
        // The climb ends at the root at the latest, so a found anchor yields a row even if nothing
        // around it has a height.
        return placed->get_placement().y;
      }
    }
    return std::nullopt;
  }

  // Page row `top` lands on area.top, so the page's origin is drawn at area.top - top: with an
  // area starting at 0 and top at 120, row 120 appears at 0 and row 0 at -120. The clip region
  // cuts off lines that are only partly inside; selecting a null region afterwards removes it,
  // along with one the caller may have selected.
  void draw(HDC dc, int top, const RECT& area) {
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // litehtml wants a width and a height here where RECT holds the right and bottom edges.
    litehtml::position clip(area.left, area.top, area.right - area.left, area.bottom - area.top);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(dc), area.left, area.top - top, &clip);
    SelectClipRgn(dc, nullptr);
  }

  // Plays a press and a release at one page position. litehtml calls on_anchor_click during the
  // release, and that fills followed_; it is cleared first so that an earlier link is not reported
  // again.
  std::optional<std::string> tap(int x, int y) {
    followed_.reset();
    litehtml::position::vector redraw;
    document_->on_lbutton_down(x, y, x, y, redraw);
    document_->on_lbutton_up(x, y, x, y, redraw);
    return followed_;
  }

  // ---- litehtml's drawing and measuring --------------------------------

  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    // Starts from the system font and changes only size, weight and slant, so the face name a page
    // asks for has no effect.
    LOGFONTW lf{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    // A negative height asks for the character height without internal leading, which is what a
    // CSS font size means; a positive one would be taken as the cell height and give smaller
    // letters.
    lf.lfHeight = -size;
    lf.lfWeight = weight;
    lf.lfItalic = italic == litehtml::fontStyleItalic ? 1 : 0;
    Font font;
    font.handle = CreateFontIndirectW(&lf);
    font.decoration = decoration;
    HGDIOBJ old = SelectObject(measure_, font.handle);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure_, &metrics);
    SIZE x{};
    GetTextExtentPoint32W(measure_, u"x", 1, &x);
    // The font must not stay selected in the measuring context, or DeleteObject could not free it
    // later.
    SelectObject(measure_, old);
    font.ascent = metrics.tmAscent;
    font.height = metrics.tmHeight;
    if (fm) {
      fm->ascent = metrics.tmAscent;
      fm->descent = metrics.tmDescent;
      fm->height = metrics.tmHeight;
      // The x-height is estimated as 11/20 of the ascent: an ascent of 11 gives 121 / 20 = 6.
      fm->x_height = std::max(1, static_cast<int>(metrics.tmAscent * 11 / 20));
      // Spaces are drawn for decorated text so that an underline runs on between the words.
      fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    // Ids start at 1 and only count up, so the id of a deleted font does not come to mean another
    // one.
    const litehtml::uint_ptr id = ++lastFont_;
    fonts_[id] = font;
    return id;
  }
  void delete_font(litehtml::uint_ptr id) override {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return;
    DeleteObject(it->second.handle);
    fonts_.erase(it);
  }
  // litehtml breaks lines by these widths, so text must be converted and measured with the same
  // font that draw_text uses. An unknown id counts as width 0.
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr id) override {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return 0;
    const std::u16string wide = fromUtf8(text);
    HGDIOBJ old = SelectObject(measure_, it->second.handle);
    SIZE size{};
    GetTextExtentPoint32W(measure_, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(measure_, old);
    return size.cx;
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr id,
                 litehtml::web_color colour, const litehtml::position& pos) override {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return;
    HDC dc = reinterpret_cast<HDC>(hdc);
    const std::u16string wide = fromUtf8(text);
    HGDIOBJ old = SelectObject(dc, it->second.handle);
    SetTextColor(dc, colourOf(colour));
    // Keeps the backgrounds that were painted before the text visible between the letters.
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, pos.x, pos.y, 0, nullptr, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
    SelectObject(dc, old);
    if (it->second.decoration & litehtml::font_decoration_underline) {
      // A bar one pixel high, just under the baseline: text at y 40 with an ascent of 11 gets it
      // from row 52 up to, not including, row 53.
      RECT line{pos.x, pos.y + it->second.ascent + 1, pos.x + pos.width, pos.y + it->second.ascent + 2};
      fill(dc, line, colour);
    }
  }
  // 96 pixels to the inch, in step with media.resolution: 9 points give 12 pixels, and 10 give 13
  // because the fraction is cut off.
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 12; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Tahoma"; }

  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    const litehtml::position& p = marker.pos;
    switch (marker.marker_type) {
      case litehtml::list_style_type_none:
        return;
      case litehtml::list_style_type_disc:
      case litehtml::list_style_type_circle: {
        HBRUSH brush = CreateSolidBrush(colourOf(marker.color));
        HPEN pen = CreatePen(PS_SOLID, 1, colourOf(marker.color));
        // A circle is the same ellipse as a disc with a hollow brush. Both old objects are
        // selected back before the new ones are deleted, as a selected object must not be deleted.
        HGDIOBJ oldBrush =
            SelectObject(dc, marker.marker_type == litehtml::list_style_type_disc ? brush : GetStockObject(NULL_BRUSH));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        return;
      }
      case litehtml::list_style_type_square:
        fill(dc, RECT{p.x, p.y, p.x + p.width, p.y + p.height}, marker.color);
        return;
      // Every type not named above comes here, so lettered or roman lists would show decimal
      // numbers too.
      default: {
        // Numbered items: the number and a full stop, ending where the
        // marker's box ends.
        auto it = fonts_.find(marker.font);
        if (it == fonts_.end()) return;
        const std::u16string number = fromUtf8(std::to_string(marker.index) + ".");
        HGDIOBJ old = SelectObject(dc, it->second.handle);
        SIZE size{};
        GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &size);
        SetTextColor(dc, colourOf(marker.color));
        SetBkMode(dc, TRANSPARENT);
        // The box's bottom serves as the baseline, and the text is set flush right. For a box at x
        // 4, y 50, 12 wide and 12 high, a number 10 wide with an ascent of 11 starts at x 6, y 52.
        const int baseline = p.y + p.height;
        ExtTextOutW(dc, p.x + p.width - size.cx, baseline - it->second.ascent + 1, 0, nullptr, number.c_str(),
                    static_cast<UINT>(number.size()), nullptr);
        SelectObject(dc, old);
        return;
      }
    }
  }
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  // Images are not loaded, so they report no size of their own.
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
    sz.width = 0;
    sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    // fill knows no alpha, so a fully transparent background would otherwise be painted as a solid
    // colour.
    if (bg.color.alpha == 0) return;
    const litehtml::position& box = bg.clip_box;
    fill(reinterpret_cast<HDC>(hdc), RECT{box.x, box.y, box.x + box.width, box.y + box.height}, bg.color);
  }
  // Each visible side is a solid bar inside the box, whatever its line style. Left and right come
  // last and so own the corners.
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& box,
                    bool) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    auto shown = [](const litehtml::border& b) {
      return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    const int left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height;
    if (shown(borders.top)) fill(dc, RECT{left, top, right, top + borders.top.width}, borders.top.color);
    if (shown(borders.bottom)) fill(dc, RECT{left, bottom - borders.bottom.width, right, bottom}, borders.bottom.color);
    if (shown(borders.left)) fill(dc, RECT{left, top, left + borders.left.width, bottom}, borders.left.color);
    if (shown(borders.right)) fill(dc, RECT{right - borders.right.width, top, right, bottom}, borders.right.color);
  }

  // litehtml calls this while it parses the title element, so title_ is known once load returns.
  void set_caption(const litehtml::tchar_t* caption) override { title_ = fromUtf8(caption ? caption : ""); }
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  // Runs inside tap. "#Voice" leaves "Voice" in followed_; a bare "#" leaves an empty name, for
  // which anchorTop finds nothing.
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
    // Only links within the page lead anywhere: the viewer shows one page.
    if (url && url[0] == '#') followed_ = std::string(url + 1);
  }
  void set_cursor(const litehtml::tchar_t*) override {}
  // Case is changed on UTF-16 text, hence the conversion there and back. Other transforms leave
  // the text as it is.
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (tt == litehtml::text_transform_uppercase) {
      text = toUtf8(upperCase(fromUtf8(text)));
    } else if (tt == litehtml::text_transform_lowercase) {
      text = toUtf8(foldCase(fromUtf8(text)));
    }
  }
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  // The width follows the latest layout, while the height is fixed and does not follow the window.
  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, width_, 320);
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    // Null makes litehtml create its own element for the tag.
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = width_;
    media.height = 320;
    media.device_width = 240;
    media.device_height = 320;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture.clear();
  }

 private:
  // FillRect leaves out the right and bottom edges, so a rectangle from row 52 to 53 is exactly
  // one row.
  static void fill(HDC dc, const RECT& r, const litehtml::web_color& colour) {
    HBRUSH brush = CreateSolidBrush(colourOf(colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }

  litehtml::context context_;
  litehtml::document::ptr document_;
  HDC measure_;
  std::map<litehtml::uint_ptr, Font> fonts_;
  litehtml::uint_ptr lastFont_ = 0;
  int width_ = 240;
  std::u16string title_;
  std::optional<std::string> followed_;
};

HelpPage::HelpPage(const std::string& html, int width) : painter_(std::make_unique<Painter>()) {
  painter_->load(html, width);
}

// Defined here because unique_ptr needs the complete Painter to delete it, and the header only
// declares the class.
HelpPage::~HelpPage() = default;

void HelpPage::layOut(int width) { painter_->layOut(width); }
int HelpPage::height() const { return painter_->height(); }
std::u16string HelpPage::title() const { return painter_->title(); }
std::optional<int> HelpPage::anchorTop(std::string_view name) const { return painter_->anchorTop(name); }
void HelpPage::draw(HDC dc, int top, const RECT& area) { painter_->draw(dc, top, area); }
std::optional<std::string> HelpPage::tap(int x, int y) { return painter_->tap(x, y); }

}  // namespace hdk::help
