// The updater's own exceptions, thrown by pointer: a text (never null) and a
// cause, the next exception of the chain. Heap objects are deleted when
// their chain is freed; the two static fallbacks never are.
#pragma once

#include <string>

#include "win32/modules.h"
#include "win32/types.h"

class Exception {
 public:
  virtual const WCHAR* Text() const { return text_.c_str(); }
  virtual ~Exception() = default;
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;

  Exception* Cause() const { return cause_; }
  void SetCause(Exception* cause) { cause_ = cause; }
  bool Owned() const { return owned_; }

 protected:
  Exception(std::u16string text, bool owned);

 private:
  std::u16string text_;
  bool owned_;
  Exception* cause_ = nullptr;
};

// The static objects: "Not enough memory." (the system's text for error 8
// when it has one), used whenever an exception cannot be made, and
// "Unknown exception.".
class ExcBasic final : public Exception {
 public:
  static ExcBasic* NotEnoughMemory();
  static ExcBasic* Unknown();

 private:
  explicit ExcBasic(std::u16string text) : Exception(std::move(text), false) {}
};

// The module whose string table the string-id exceptions and boxes read
// (the program's language set); the program's own when never set.
void SetStringSource(HINSTANCE instance);
// The string of an id, or nothing when it is missing (the load's error is
// then the last error).
bool LoadTextById(UINT id, std::u16string* text);

// Made on the heap; ExcBasic::NotEnoughMemory() when that fails.
Exception* MakeTextException(const WCHAR* text);
Exception* MakeIdException(UINT id);
Exception* MakeSystemErrorException(DWORD code);

[[noreturn]] void RaiseText(const WCHAR* text);
[[noreturn]] void RaiseId(UINT id);
[[noreturn]] void RaiseError(DWORD code);

// Inside a handler: the exception being handled as an Exception. One of
// ours is taken as it is, an error code thrown as a number becomes a
// system-error exception, a library exception is wrapped, anything else is
// ExcBasic::Unknown().
Exception* TakeHandled();
// Inside a handler: an exception for the id whose cause is the one handled.
Exception* WrapHandled(UINT id);

// Deletes every heap object of the chain.
void FreeChain(Exception* chain);

// The system's message text of a code, without its final CR LF; empty when
// the system has none.
std::u16string SystemText(DWORD code);
