// The shared occurrence texts.
#include "schema/occurs_text.h"

#include <memory>

#include "base/units.h"

namespace kx {

// Decided by the length first: one unit is "0" or "1", nine may be "unbounded".
const std::u16string* OccursText::Shared(std::u16string_view written) {
  const std::array<std::u16string, 3>& shared = SharedTexts();
  if (written.size() == 1) {
    if (written[0] == u'0') return &shared[0];
    if (written[0] == u'1') return &shared[1];
    return nullptr;
  }
  if (written.size() == shared[2].size() && SameUnits(written, shared[2])) return &shared[2];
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
