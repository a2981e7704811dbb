// Writing JSON objects with every non-printable or non-ASCII unit escaped.
#include "json_text.h"

namespace kx::cli {

namespace {

bool IsPlain(char16_t unit) { return unit >= 0x20 && unit <= 0x7E && unit != u'"' && unit != u'\\'; }

void AppendUnit(std::string& out, char16_t unit) {
  if (IsPlain(unit)) {
    out += static_cast<char>(unit);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
  out += '"';
  for (char16_t unit : text) AppendUnit(out, unit);
  out += '"';
}

void JsonObject::Key(std::string_view key) {
  if (text_.size() > 1) text_ += ',';
  AppendJsonString(text_, std::u16string(key.begin(), key.end()));
  text_ += ':';
}

JsonObject& JsonObject::AddText(std::string_view key, std::u16string_view text) {
  Key(key);
  AppendJsonString(text_, text);
  return *this;
}

JsonObject& JsonObject::AddAscii(std::string_view key, std::string_view text) {
  Key(key);
  std::u16string units;
  for (char byte : text) units += static_cast<char16_t>(static_cast<unsigned char>(byte));
  AppendJsonString(text_, units);
  return *this;
}

JsonObject& JsonObject::AddNumber(std::string_view key, std::int64_t number) {
  Key(key);
  text_ += std::to_string(number);
  return *this;
}

JsonObject& JsonObject::AddBool(std::string_view key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::AddTexts(std::string_view key, const std::vector<std::u16string>& texts) {
  Key(key);
  text_ += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) text_ += ',';
    AppendJsonString(text_, texts[i]);
  }
  text_ += ']';
  return *this;
}

JsonObject& JsonObject::AddObject(std::string_view key, const JsonObject& object) {
  Key(key);
  text_ += object.Text();
  return *this;
}

}  // namespace kx::cli
