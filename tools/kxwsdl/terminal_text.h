// Text from a description, made safe to show on a terminal. Names, addresses and
// messages come from documents that anyone may write; a raw ESC, CR or bidi control in
// them would move the cursor, forge lines or reorder what the reader sees.
#pragma once

#include <string>
#include <string_view>

namespace kx::cli {

// TerminalText()
//
// The text as UTF-8 in which every character a terminal would act on is written as an
// escape: "\n", "\r", "\t", other C0 controls and DEL as "\x1b", the C1 controls, the
// line and paragraph separators and the bidi controls as "\u2028", and '\' itself as
// "\\", so that the escaped text reads back unambiguously. Lone surrogate halves are
// written as "\ud800"; surrogate pairs are joined.
std::string TerminalText(std::u16string_view text);

// Appends TerminalText(text) to out.
void AppendTerminalText(std::string& out, std::u16string_view text);

// The same for UTF-8 text; a byte that starts no valid sequence is written as "\xff".
std::string TerminalText(std::string_view utf8);

// Appends the UTF-8 form of one code point (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace kx::cli
