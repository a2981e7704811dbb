// JSON output of the command-line tool: one object per line, written key by key. Every
// string is escaped so that the text is plain ASCII and exact for any 16-bit units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::cli {

// AppendJsonString()
//
// Appends the units as a quoted JSON string. Every unit outside 0x20-0x7E, and '"' and
// '\', is written as \uXXXX (four lower-case hex digits), one escape per unit.
void AppendJsonString(std::string& out, std::u16string_view text);

// One JSON object, its members in the order they are added.
class JsonObject {
 public:
  JsonObject& AddText(std::string_view key, std::u16string_view text);
  // Narrow text; each byte is taken as one unit, so it is meant for ASCII.
  JsonObject& AddAscii(std::string_view key, std::string_view text);
  JsonObject& AddNumber(std::string_view key, std::int64_t number);
  JsonObject& AddBool(std::string_view key, bool value);
  JsonObject& AddTexts(std::string_view key, const std::vector<std::u16string>& texts);
  JsonObject& AddObject(std::string_view key, const JsonObject& object);

  // The object with its closing brace.
  std::string Text() const { return text_ + "}"; }

 private:
  void Key(std::string_view key);

  std::string text_ = "{";
};

}  // namespace kx::cli
