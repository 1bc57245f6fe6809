#include "hdk/DialogTemplate.h"

#include <gtest/gtest.h>

namespace {

hdk::DialogTemplate sample() {
  hdk::DialogTemplate d;
  d.style = 0x90000000u;
  d.x = -4;
  d.y = 2;
  d.width = 120;
  d.height = 80;
  d.pointSize = 8;
  d.fontFace = u"Tahoma";
  d.caption = u"Név";
  d.items.push_back({0x50010000u, 0x200u, 4, 6, 40, 12, 1001, u"Edit", u"x"});
  return d;
}

TEST(DialogTemplate, BytesAreLaidOutFieldByField) {
  hdk::DialogTemplate d;
  d.style = 0x80000000u;
  d.width = 10;
  d.height = -2;
  d.caption = u"A";
  d.items.push_back({0x50000000u, 0, 1, 2, 3, 4, 0xFFFF, u"B", u""});
  const std::vector<uint8_t> expected = {
      1, 0,                       // version
      0, 0, 0, 0x80, 0, 0, 0, 0,  // style, extended style
      0, 0, 0, 0, 10, 0, 0xFE, 0xFF,
      0, 0,                       // point size
      0, 0,                       // font face
      1, 0, 'A', 0,               // caption
      1, 0,                       // one control
      0, 0, 0, 0x50, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF,
      1, 0, 'B', 0, 0, 0,
  };
  EXPECT_EQ(hdk::encodeDialogTemplate(d), expected);
  EXPECT_EQ(hdk::decodeDialogTemplate(expected), d);
}

TEST(DialogTemplate, RoundTripsAndRefusesDamagedBytes) {
  auto bytes = hdk::encodeDialogTemplate(sample());
  EXPECT_EQ(hdk::decodeDialogTemplate(bytes), sample());

  std::string error;
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(hdk::decodeDialogTemplate(shorter, &error)) << cut;
  }
  auto longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(hdk::decodeDialogTemplate(longer, &error));
  EXPECT_EQ(error, "bytes left over after the dialog template");

  auto otherVersion = bytes;
  otherVersion[0] = 2;
  EXPECT_FALSE(hdk::decodeDialogTemplate(otherVersion, &error));

  // A text count that runs past the end.
  auto hugeText = bytes;
  hugeText[20] = 0xFF;
  hugeText[21] = 0xFF;
  EXPECT_FALSE(hdk::decodeDialogTemplate(hugeText, &error));
  EXPECT_EQ(error, "dialog template cut short");

  auto noClass = sample();
  noClass.items[0].className.clear();
  EXPECT_FALSE(hdk::decodeDialogTemplate(hdk::encodeDialogTemplate(noClass), &error));
  EXPECT_EQ(error, "dialog control without a class");
}

}  // namespace
