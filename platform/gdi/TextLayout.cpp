#include "TextLayout.h"

namespace hdk::gdi {
namespace {

constexpr std::u16string_view kEllipsis = u"...";

// "&x" marks x (the first mark is kept), "&&" is a plain "&".
TextLine stripPrefixes(std::u16string_view text) {
  TextLine out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && out.underline < 0) out.underline = static_cast<int>(out.text.size());
    }
    out.text.push_back(text[i]);
  }
  return out;
}

std::vector<std::u16string> paragraphs(std::u16string_view text) {
  std::vector<std::u16string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

// Greedy breaking at spaces; a word wider than the width keeps a line of its own.
void wrap(const std::u16string& paragraph, int width, FontFace& face, std::vector<std::u16string>& lines) {
  size_t start = 0;
  while (true) {
    size_t lineEnd = std::u16string::npos;  // end of the last word that fits
    size_t pos = start;
    while (pos <= paragraph.size()) {
      size_t wordEnd = paragraph.find(u' ', pos);
      if (wordEnd == std::u16string::npos) wordEnd = paragraph.size();
      int w = face.textWidth(std::u16string_view(paragraph).substr(start, wordEnd - start));
      if (w > width && lineEnd != std::u16string::npos) break;
      lineEnd = wordEnd;
      if (wordEnd == paragraph.size() || w > width) break;
      pos = wordEnd + 1;
    }
    lines.push_back(paragraph.substr(start, lineEnd - start));
    size_t next = lineEnd;
    while (next < paragraph.size() && paragraph[next] == u' ') ++next;
    if (next >= paragraph.size()) return;
    start = next;
  }
}

void ellipsize(TextLine& line, int width, FontFace& face) {
  if (line.width <= width) return;
  int ellipsis = face.textWidth(kEllipsis);
  while (!line.text.empty() && face.textWidth(line.text) + ellipsis > width) line.text.pop_back();
  line.text.append(kEllipsis);
  if (line.underline >= static_cast<int>(line.text.size()) - static_cast<int>(kEllipsis.size())) line.underline = -1;
}

}  // namespace

std::vector<TextLine> layoutText(std::u16string_view text, UINT format, int width, FontFace& face) {
  std::vector<TextLine> out;
  TextLine whole = (format & DT_NOPREFIX) ? TextLine{std::u16string(text), 0, -1} : stripPrefixes(text);
  if (format & DT_SINGLELINE) {
    out.push_back(whole);
  } else {
    for (auto& paragraph : paragraphs(whole.text)) {
      std::vector<std::u16string> pieces;
      if (format & DT_WORDBREAK) {
        wrap(paragraph, width, face, pieces);
      } else {
        pieces.push_back(paragraph);
      }
      for (auto& piece : pieces) {
        TextLine line{piece, 0, -1};
        out.push_back(line);
      }
    }
    if (whole.underline >= 0) {
      // The mark stays with the line that holds its character: find the marked character again by walking the lines in order.
      std::u16string_view all = whole.text;
      size_t cursor = 0;
      for (auto& line : out) {
        size_t at = all.find(line.text, cursor);
        if (at == std::u16string_view::npos) break;
        if (static_cast<size_t>(whole.underline) >= at && static_cast<size_t>(whole.underline) < at + line.text.size()) {
          line.underline = static_cast<int>(whole.underline - at);
          break;
        }
        cursor = at + line.text.size();
      }
    }
  }
  for (auto& line : out) {
    line.width = face.textWidth(line.text);
    if (format & DT_END_ELLIPSIS) {
      ellipsize(line, width, face);
      line.width = face.textWidth(line.text);
    }
  }
  return out;
}

}  // namespace hdk::gdi
