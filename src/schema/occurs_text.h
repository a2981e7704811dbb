// A minOccurs or maxOccurs value exactly as written (queries show it so). Nearly every
// one is "0", "1" or "unbounded": those point at one shared text, and only another value
// owns a copy, so a member element keeps two pointers where two strings would take 64
// bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kx {

class OccursText {
 public:
  OccursText() = default;  // "1", the value of an absent attribute
  ~OccursText() { Release(); }
  // Records are never copied, and neither is this.
  OccursText(const OccursText&) = delete;
  OccursText& operator=(const OccursText&) = delete;

  OccursText& operator=(std::u16string_view written);

  const std::u16string& Text() const { return *text_; }
  operator const std::u16string&() const { return *text_; }
  operator std::u16string_view() const { return *text_; }

  friend bool operator==(const OccursText& a, std::u16string_view b) { return a.Text() == b; }

 private:
  // "0", "1" and "unbounded", in that order. Inline, as every member element asks for
  // them when it is made.
  static const std::array<std::u16string, 3>& SharedTexts() {
    static const std::array<std::u16string, 3> kShared = {u"0", u"1", u"unbounded"};
    return kShared;
  }
  static const std::u16string* Shared(std::u16string_view written);
  bool Owned() const;
  void Release();

  // One of the shared texts, or a text of its own (owned exactly when it is none of them).
  const std::u16string* text_ = &SharedTexts()[1];
};

}  // namespace kx
