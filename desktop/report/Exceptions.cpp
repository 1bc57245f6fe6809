#include "Exceptions.h"

#include <exception>
#include <new>

#include "hdk/Text.h"
#include "win32/desktop.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/strings.h"

namespace {

HINSTANCE stringSource = nullptr;

std::u16string formatted(const char16_t* format, DWORD value) {
  WCHAR buffer[64];
  wsprintfW(buffer, format, value);
  return buffer;
}

template <typename Make>
Exception* make(Make construct) {
  Exception* made = construct();
  return made ? made : ExcBasic::NotEnoughMemory();
}

class TextException final : public Exception {
 public:
  explicit TextException(const WCHAR* text) : Exception(text ? text : u"<(null)>", true) {}
};

// The string of the id read into 256 characters; "<error: 0x%x>" with the
// load's error when it is missing.
class StringIdException final : public Exception {
 public:
  explicit StringIdException(UINT id) : Exception(textOf(id), true) {}

 private:
  static std::u16string textOf(UINT id) {
    std::u16string text;
    if (LoadTextById(id, &text)) return text;
    return formatted(u"<error: 0x%x>", GetLastError());
  }
};

class SystemErrorException final : public Exception {
 public:
  explicit SystemErrorException(DWORD code) : Exception(textOf(code), true), code_(code) {}
  DWORD Code() const { return code_; }

 private:
  static std::u16string textOf(DWORD code) {
    std::u16string text = SystemText(code);
    return text.empty() ? formatted(u"Error: 0x%x.", code) : text;
  }
  DWORD code_;
};

// A library exception wrapped: its own message, "<No description.>" without one.
class WrappedException final : public Exception {
 public:
  explicit WrappedException(const std::exception& e) : Exception(textOf(e), true) {}

 private:
  static std::u16string textOf(const std::exception& e) {
    const char* what = e.what();
    if (!what || !*what) return u"<No description.>";
    std::u16string text = hdk::fromUtf8(what);
    if (text.size() > 255) text.resize(255);
    return text;
  }
};

}  // namespace

Exception::Exception(std::u16string text, bool owned) : text_(std::move(text)), owned_(owned) {}

ExcBasic* ExcBasic::NotEnoughMemory() {
  static ExcBasic* object = [] {
    std::u16string text = SystemText(ERROR_NOT_ENOUGH_MEMORY);
    return new ExcBasic(text.empty() ? u"Not enough memory." : text);
  }();
  return object;
}

ExcBasic* ExcBasic::Unknown() {
  static ExcBasic* object = new ExcBasic(u"Unknown exception.");
  return object;
}

void SetStringSource(HINSTANCE instance) { stringSource = instance; }

bool LoadTextById(UINT id, std::u16string* text) {
  WCHAR buffer[256];
  SetLastError(0);
  int n = LoadStringW(stringSource ? stringSource : GetModuleHandleW(nullptr), id, buffer, 256);
  if (n <= 0) {
    if (GetLastError() == 0) SetLastError(ERROR_NOT_FOUND);
    return false;
  }
  text->assign(buffer, size_t(n));
  return true;
}

Exception* MakeTextException(const WCHAR* text) {
  return make([&] { return new (std::nothrow) TextException(text); });
}
Exception* MakeIdException(UINT id) {
  return make([&] { return new (std::nothrow) StringIdException(id); });
}
Exception* MakeSystemErrorException(DWORD code) {
  return make([&] { return new (std::nothrow) SystemErrorException(code); });
}

void RaiseText(const WCHAR* text) { throw MakeTextException(text); }
void RaiseId(UINT id) { throw MakeIdException(id); }
void RaiseError(DWORD code) { throw MakeSystemErrorException(code); }

Exception* TakeHandled() {
  try {
    throw;
  } catch (Exception* e) {
    return e ? e : ExcBasic::Unknown();
  } catch (DWORD code) {
    return MakeSystemErrorException(code);
  } catch (const std::exception& e) {
    return make([&] { return new (std::nothrow) WrappedException(e); });
  } catch (...) {
    return ExcBasic::Unknown();
  }
}

Exception* WrapHandled(UINT id) {
  Exception* cause = TakeHandled();
  Exception* outer = MakeIdException(id);
  if (!outer->Owned()) {  // no memory for it: the cause alone is lost too
    FreeChain(cause);
    return outer;
  }
  outer->SetCause(cause);
  return outer;
}

void FreeChain(Exception* chain) {
  while (chain) {
    Exception* next = chain->Cause();
    if (chain->Owned()) delete chain;
    chain = next;
  }
}

std::u16string SystemText(DWORD code) {
  DWORD error = GetLastError();
  WCHAR buffer[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 512, nullptr);
  SetLastError(error);
  if (n == 0) return {};
  std::u16string text(buffer, n);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
  return text;
}
