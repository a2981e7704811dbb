// Off Windows the "ANSI" code page of a location is UTF-8.
#include "platform/ansi.h"

#include "base/utf8.h"

namespace kx {

std::string ToAnsiCodePage(std::u16string_view text) { return EncodeUtf8(text); }

}  // namespace kx
