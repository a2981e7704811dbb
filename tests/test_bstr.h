// A BSTR that frees itself, for tests that call the component's methods.
#pragma once

#include <string>

#include "platform/com_types.h"
#include "retrieval/utf8.h"

namespace kx::test {

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::string& utf8) : text_(ToBstr(DecodeUtf8(utf8))) {}
  explicit Bstr(std::u16string_view text) : text_(ToBstr(text)) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  // For an out parameter: frees what is held first.
  BSTR* out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  std::u16string Text() const { return FromBstr(text_); }
  std::string Utf8() const { return EncodeUtf8(FromBstr(text_)); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace kx::test
