// The shared occurrence texts.
#include "schema/occurs_text.h"

namespace kx {

const std::array<std::u16string, 3>& OccursText::SharedTexts() {
  static const std::array<std::u16string, 3> kShared = {u"0", u"1", u"unbounded"};
  return kShared;
}

const std::u16string* OccursText::Shared(std::u16string_view written) {
  for (const std::u16string& text : SharedTexts()) {
    if (text == written) return &text;
  }
  return nullptr;
}

OccursText& OccursText::operator=(std::u16string_view written) {
  if (const std::u16string* shared = Shared(written)) {
    text_ = shared;
    owned_.reset();
    return *this;
  }
  auto owned = std::make_unique<const std::u16string>(written);
  text_ = owned.get();
  owned_ = std::move(owned);
  return *this;
}

}  // namespace kx
