// The shared occurrence texts.
#include "schema/occurs_text.h"

#include <memory>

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

bool OccursText::Owned() const {
  const std::array<std::u16string, 3>& shared = SharedTexts();
  return text_ < shared.data() || text_ >= shared.data() + shared.size();
}

void OccursText::Release() {
  if (Owned()) delete text_;
}

OccursText& OccursText::operator=(std::u16string_view written) {
  const std::u16string* shared = Shared(written);
  // The new text is made before the old one goes, so a failed allocation changes nothing.
  const std::u16string* text = shared != nullptr ? shared : std::make_unique<const std::u16string>(written).release();
  Release();
  text_ = text;
  return *this;
}

}  // namespace kx
