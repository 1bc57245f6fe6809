#include "SimEntryEvent.h"

#include "SimPhoneBook.h"

SimEntryEvent::SimEntryEvent(int index, const WCHAR* number, const WCHAR* name) : index_(index), number_(number), name_(name) {}

void SimEntryEvent::dispatch() {
  if (SimPhoneBook* book = SimPhoneBook::get()) book->entryProcessed(index_, number_.getText(), name_.getText());
  delete this;
}
