// A BSTR that frees itself, for tests that call the component's methods.
#pragma once

#include <string>

#include "base/utf8.h"
#include "platform/com_types.h"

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

// An ASCII text as 16-bit units.
inline std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// An [in] string the test owns.
class InText {
 public:
  explicit InText(std::u16string_view text) : bstr_(ToBstr(text)) {}
  ~InText() { SysFreeString(bstr_); }
  InText(const InText&) = delete;
  InText& operator=(const InText&) = delete;
  operator BSTR() const { return bstr_; }

 private:
  BSTR bstr_;
};

// An [out] string: null until the method writes it, freed by the test.
class OutText {
 public:
  OutText() = default;
  ~OutText() { SysFreeString(bstr_); }
  OutText(const OutText&) = delete;
  OutText& operator=(const OutText&) = delete;
  BSTR* operator&() { return &bstr_; }
  bool Written() const { return bstr_ != nullptr; }
  std::u16string Text() const { return FromBstr(bstr_); }

 private:
  BSTR bstr_ = nullptr;
};

}  // namespace kx::test
