// A contact as a value: seven texts, the name kind, the default number's kind
// and the numbers in insertion order (a kind may occur more than once).
#pragma once

#include "Contact.h"
#include "PhoneNumberImpl.h"
#include "StringBuffer.h"
#include "win32/database.h"

class ContactImpl : public GSM::Contact {
 public:
  enum Text : int { cSurname, cGivenName, cMiddleName, cCompany, cTitle, cInitials, cFileAs, kTexts };

  ContactImpl();
  // All texts empty; a non-empty number becomes the one number (mobile) and
  // the default.
  explicit ContactImpl(const WCHAR* number);
  ContactImpl(const ContactImpl& other);
  // From any contact of the system: its surname and given name as its name
  // builder gives them, and its numbers.
  explicit ContactImpl(GSM::Contact* other);
  ContactImpl& operator=(const ContactImpl&) = delete;
  ~ContactImpl() override;

  const WCHAR* getName(int format, int mode, bool numberIfNoName, const WCHAR* extra) override;
  int getNameKind() override { return nameKind_; }
  GSM::PhoneNumber::Id getDefaultNumber() override { return defaultNumber_; }
  GSM::Container<GSM::PhoneNumber*>* getNumbers() override { return &numbers_; }
  GSM::Result setDefaultNumber(GSM::PhoneNumber::Id id) override;

  void reset();
  void assign(const ContactImpl& other);
  // Replaces the text of every number of that kind, or appends one; kind 12
  // does nothing. False when there is no memory.
  bool setNumber(GSM::PhoneNumber::Id id, const WCHAR* text);
  void chooseFirstNumber();
  void setSurname(const WCHAR* text) { texts_[cSurname].assign(text); }
  const WCHAR* getText(Text text) const;
  void setText(Text text, const WCHAR* value) { texts_[text].assign(value); }
  void setNameKind(int kind) { nameKind_ = kind; }
  // Appends a number; false when there is no memory.
  bool appendNumber(const WCHAR* text, GSM::PhoneNumber::Id id);
  // The record's texts and numbers from the contact store; the default number
  // stays as it was.
  void loadFromStore(CEOID oid, bool keypadForm, int maxNumberLength);
  // The contact in the SIM's form: the first number in its dialable form and
  // the name, labelled with that number's kind when there is room, as the
  // surname. False when the contact has no number.
  bool loadForSim(CEOID oid, int numberLength, int textLength);
  // Whether the default numbers pack to the same number. False when either
  // contact has no number of its default kind.
  bool sameNumber(const ContactImpl& other);

  // The byte form kept in the library's files.
  int getStreamSize() const;
  GSM::Result writeToStream(unsigned char* buffer, unsigned long& size) const;
  GSM::Result readFromStream(const unsigned char* buffer, unsigned long& size);

 private:
  class NumberList : public GSM::Container<GSM::PhoneNumber*> {
   public:
    NumberList() = default;
    ~NumberList() { clear(); }
    bool append(PhoneNumberImpl* number) { return items_.append(number); }
    void clear();
    PhoneNumberImpl* at(int index) const { return static_cast<PhoneNumberImpl*>(items_.at(index)); }
    int count() const { return items_.count(); }
  };

  void copyNumbersFrom(const ContactImpl& other);
  const WCHAR* defaultNumberText() const;
  void buildInitials();

  StringBuffer texts_[kTexts];
  int nameKind_ = 0;
  GSM::PhoneNumber::Id defaultNumber_ = GSM::PhoneNumber::cNone;
  NumberList numbers_;
};
