#include <gtest/gtest.h>

#include <vector>

#include "ContactImpl.h"
#include "FolderImpl.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The expected forms below are written out from the layout: little-endian
// UTF-16 texts each ending in 00 00, one-byte kind and kind-of-default,
// numbers behind B0, contacts behind F1.
const Bytes kLiForm = {0xE2, 'L', 0, 'i', 0, 0, 0,  // surname "Li"
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // six empty texts
                       0x00, 0x00,                          // kind 0, default mobile
                       0xB0, 0x00, '1', 0, '2', 0, 0, 0,    // mobile "12"
                       0xE1};

Bytes write(const ContactImpl& contact) {
  unsigned long size = 0;
  EXPECT_EQ(contact.writeToStream(nullptr, size).errorCode(), 4215u);
  EXPECT_EQ(size, static_cast<unsigned long>(contact.getStreamSize()));
  Bytes bytes(size);
  EXPECT_TRUE(contact.writeToStream(bytes.data(), size).isOk());
  EXPECT_EQ(size, bytes.size());
  return bytes;
}

Bytes write(FolderImpl& folder) {
  unsigned long size = 0;
  EXPECT_EQ(folder.writeToStream(nullptr, size).errorCode(), 4215u);
  Bytes bytes(size);
  EXPECT_TRUE(folder.writeToStream(bytes.data(), size).isOk());
  return bytes;
}

ContactImpl li() {
  ContactImpl contact(u"12");
  contact.setSurname(u"Li");
  return contact;
}

TEST(ContactByteForm, WritesTheDocumentedBytesAndReadsThemBack) {
  const ContactImpl contact = li();
  EXPECT_EQ(contact.getStreamSize(), 30);
  EXPECT_EQ(write(contact), kLiForm);

  ContactImpl read;
  unsigned long size = kLiForm.size() + 5;  // more bytes available than the form uses
  Bytes input = kLiForm;
  input.resize(input.size() + 5, 0xEE);
  const GSM::Result result = read.readFromStream(input.data(), size);
  ASSERT_TRUE(result.isOk());
  EXPECT_EQ(result.functionCode(), 4143);
  EXPECT_EQ(size, kLiForm.size());
  EXPECT_EQ(std::u16string(read.getText(ContactImpl::cSurname)), u"Li");
  EXPECT_EQ(read.getDefaultNumber(), GSM::PhoneNumber::cMobile);
  ASSERT_EQ(read.getNumbers()->size(), 1);
  EXPECT_EQ(std::u16string(read.getNumbers()->get(0)->getNumber()), u"12");
}

TEST(ContactByteForm, NoNumbersEndsWithKindNoDefaultAndTheEndMarker) {
  ContactImpl contact;
  contact.setText(ContactImpl::cFileAs, u"A");
  contact.setNameKind(3);
  const Bytes bytes = write(contact);
  const Bytes tail = {'A', 0, 0, 0, 0x03, 0x0C, 0xE1};
  ASSERT_EQ(bytes.size(), 4u + 12u + 4u);
  EXPECT_EQ(Bytes(bytes.end() - 7, bytes.end()), tail);
}

TEST(ContactByteForm, KindsAbove255KeepTheirLowEightBits) {
  ContactImpl contact;
  contact.setNameKind(0x103);
  contact.appendNumber(u"", static_cast<GSM::PhoneNumber::Id>(0x105));
  contact.setDefaultNumber(static_cast<GSM::PhoneNumber::Id>(0x105));
  const Bytes bytes = write(contact);
  const Bytes tail = {0x03, 0x05, 0xB0, 0x05, 0, 0, 0xE1};
  EXPECT_EQ(Bytes(bytes.end() - 7, bytes.end()), tail);
}

TEST(ContactByteForm, TheOlderFormWithoutMiddleNameReadsAndIsWrittenInTheNewForm) {
  const Bytes old = {0xE0, 'L', 0, 'i', 0, 0, 0, 'W', 0, 0, 0,  // surname, given name
                     0, 0, 0, 0, 0, 0, 0, 0,                    // company, title, initials, file-as
                     0x00, 0x0C, 0xE1};
  ContactImpl contact;
  unsigned long size = old.size();
  ASSERT_TRUE(contact.readFromStream(old.data(), size).isOk());
  EXPECT_EQ(size, old.size());
  EXPECT_EQ(std::u16string(contact.getText(ContactImpl::cGivenName)), u"W");
  EXPECT_EQ(std::u16string(contact.getText(ContactImpl::cMiddleName)), u"");
  Bytes expected = old;
  expected[0] = 0xE2;
  expected.insert(expected.begin() + 11, {0, 0});  // the empty middle name
  EXPECT_EQ(write(contact), expected);
}

TEST(ContactByteForm, ABufferOneByteShortIsRefusedWithTheSizeNeeded) {
  const ContactImpl contact = li();
  Bytes buffer(29, 0xAA);
  unsigned long size = 29;
  EXPECT_EQ(contact.writeToStream(buffer.data(), size).errorCode(), 4215u);
  EXPECT_EQ(size, 30u);
  EXPECT_EQ(buffer, Bytes(29, 0xAA));
  buffer.resize(30);
  EXPECT_TRUE(contact.writeToStream(buffer.data(), size).isOk());
  EXPECT_EQ(buffer, kLiForm);

  unsigned long room = 30;
  EXPECT_EQ(contact.writeToStream(nullptr, room).errorCode(), 4218u);
}

TEST(ContactByteForm, EveryTruncationAndABadMarkerIsRefusedWithoutReadingPastTheEnd) {
  // Each prefix is copied into a buffer of its own size, so a read past the
  // end is caught by the address sanitizer.
  for (size_t length = 0; length < kLiForm.size(); ++length) {
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[length + 1]);
    std::copy_n(kLiForm.begin(), length, bytes.get());
    ContactImpl contact;
    unsigned long size = length;
    const GSM::Result result = contact.readFromStream(bytes.get(), size);
    EXPECT_EQ(result.errorCode(), 4214u) << length;
    EXPECT_EQ(size, length);
  }
  for (size_t at : {size_t{0}, size_t{21}, kLiForm.size() - 1}) {
    Bytes bad = kLiForm;
    bad[at] = 0x7F;
    ContactImpl contact;
    unsigned long size = bad.size();
    EXPECT_EQ(contact.readFromStream(bad.data(), size).errorCode(), 4214u) << at;
  }
  ContactImpl contact;
  unsigned long size = 30;
  EXPECT_EQ(contact.readFromStream(nullptr, size).errorCode(), 4218u);
}

TEST(FolderByteForm, EmptyAndFilledFoldersWriteTheirBytesAndReadBack) {
  FolderImpl folder;
  folder.setName(u"R");
  EXPECT_EQ(write(folder), (Bytes{0xF0, 'R', 0, 0, 0, 0xF2}));

  ContactImpl contact = li();
  ASSERT_TRUE(folder.add(&contact).isOk());
  ASSERT_TRUE(folder.addNumber(u"7", 1).isOk());
  Bytes expected = {0xF0, 'R', 0, 0, 0, 0xF1};
  expected.insert(expected.end(), kLiForm.begin(), kLiForm.end());
  const Bytes second = {0xF1, 0xE2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xB0, 0x00, '7', 0, 0, 0, 0xE1};
  expected.insert(expected.end(), second.begin(), second.end());
  expected.push_back(0xF2);
  const Bytes bytes = write(folder);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(folder.getStreamSize(), static_cast<int>(expected.size()));

  FolderImpl read;
  unsigned long size = bytes.size();
  ASSERT_TRUE(read.readFromStream(bytes.data(), size).isOk());
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(std::u16string(read.getName()), u"R");
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(std::u16string(read.get(1)->getNumbers()->get(0)->getNumber()), u"7");
}

TEST(FolderByteForm, ATruncatedOrDamagedFolderLeavesTheFolderEmpty) {
  FolderImpl folder;
  folder.setName(u"R");
  ContactImpl contact = li();
  folder.add(&contact);
  folder.add(&contact);
  const Bytes bytes = write(folder);
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[length + 1]);
    std::copy_n(bytes.begin(), length, copy.get());
    FolderImpl read;
    read.addNumber(u"1", 0);  // something to lose
    unsigned long size = length;
    EXPECT_EQ(read.readFromStream(copy.get(), size).errorCode(), 4214u) << length;
    EXPECT_EQ(read.size(), length == 0 ? 1 : 0) << length;  // nothing is touched before the marker is seen
  }
  Bytes damaged = bytes;
  damaged[6] = 0x55;  // the first contact form's own marker
  FolderImpl read;
  unsigned long size = damaged.size();
  EXPECT_EQ(read.readFromStream(damaged.data(), size).errorCode(), 4214u);
  EXPECT_EQ(read.size(), 0);
}

}  // namespace
