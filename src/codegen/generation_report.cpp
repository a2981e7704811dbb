// The list of what a generation leaves out.
#include "codegen/generation_report.h"

#include <utility>

namespace kx::codegen {

bool LeaveOutList::Add(LeftOutItem item) {
  auto& names = item.kind == LeftOutItem::Kind::Operation ? operations_ : types_;
  if (!names.insert(item.name).second) return false;
  items_.push_back(std::move(item));
  return true;
}

}  // namespace kx::codegen
