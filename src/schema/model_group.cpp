// Reading of model groups, and their flattening: own particles first, then those of the
// nested groups in order.
#include "schema/model_group.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

ElementHandler* ModelGroup::CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                                        const std::u16string&, const AttributeMap& attributes,
                                        const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (localName == u"element") {
    LocalElementDecl* element = AppendRecord(FaultForm::Dropped, elements);
    element->ReadAttributes(attributes, prefixes);
    return element;
  }
  if (localName == u"any") {
    AnyDecl* any = AppendRecord(FaultForm::Dropped, anys);
    any->ReadAttributes(attributes, prefixes);
    return any;
  }
  // A nested sequence becomes a group of its own; choice and all are skipped here.
  if (localName == u"sequence") return AppendRecord(FaultForm::Dropped, groups);
  return nullptr;
}

// Both flattenings recurse once per nested sequence, which the reader's element depth
// limit (kMaxElementDepth) bounds.
const std::vector<const LocalElementDecl*>& ModelGroup::FlattenElements() const {
  if (!flatElements_.empty()) return flatElements_;
  flatElements_.reserve(elements.size());
  for (const auto& element : elements) flatElements_.push_back(element.get());
  for (const auto& group : groups) {
    const auto& nested = group->FlattenElements();
    flatElements_.insert(flatElements_.end(), nested.begin(), nested.end());
  }
  return flatElements_;
}

const std::vector<const AnyDecl*>& ModelGroup::FlattenAnys() const {
  if (!flatAnys_.empty()) return flatAnys_;
  flatAnys_.reserve(anys.size());
  for (const auto& any : anys) flatAnys_.push_back(any.get());
  for (const auto& group : groups) {
    const auto& nested = group->FlattenAnys();
    flatAnys_.insert(flatAnys_.end(), nested.begin(), nested.end());
  }
  return flatAnys_;
}

}  // namespace kx
