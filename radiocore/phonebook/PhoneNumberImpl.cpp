/*
 * Stores a number's text with its id; a null source becomes an empty mobile number, and getNumber
 * replaces null by an empty text.
 */
#include "PhoneNumberImpl.h"

PhoneNumberImpl::PhoneNumberImpl(const WCHAR* number, Id id) : number_(number), id_(id) {}

PhoneNumberImpl::PhoneNumberImpl(GSM::PhoneNumber* other)
    : number_(other != nullptr ? other->getNumber() : nullptr), id_(other != nullptr ? other->getId() : cMobile) {}

const WCHAR* PhoneNumberImpl::getNumber() { return number_.isEmpty() ? u"" : number_.getText(); }
