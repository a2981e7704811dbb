// Reading of model groups, and their flattening: own particles first, then those of the
// nested groups in order.
#include "schema/model_group.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace std::string_view_literals;

using namespace schema_reading;

ElementHandler* ModelGroup::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                        std::u16string_view, const AttributeMap& attributes,
                                        const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (SameUnits(localName, u"element"sv)) {
    LocalElementDecl* element = AppendRecord(FaultForm::Dropped, elements);
    element->ReadAttributes(attributes, prefixes);
    return element;
  }
  if (SameUnits(localName, u"any"sv)) {
    AnyDecl* any = AppendRecord(FaultForm::Dropped, anys);
    any->ReadAttributes(attributes, prefixes);
    return any;
  }
  // A nested sequence becomes a group of its own; choice and all are skipped here.
  if (SameUnits(localName, u"sequence"sv)) return AppendRecord(FaultForm::Dropped, groups);
  return nullptr;
}

// The flattening recurses once per nested sequence, which the reader's element depth
// limit (kMaxElementDepth) bounds. It is made once the reading is over, so the lists
// stay as they are from then on.
const ModelGroup::Flattened& ModelGroup::Flatten() const {
  if (flattened_ != nullptr) return *flattened_;
  auto flat = std::make_unique<Flattened>();
  flat->elements.reserve(elements.size());
  for (const LocalElementDecl* element : elements) flat->elements.push_back(element);
  for (const auto& any : anys) flat->anys.push_back(any.get());
  for (const auto& group : groups) {
    const Flattened& nested = group->Flatten();
    flat->elements.insert(flat->elements.end(), nested.elements.begin(), nested.elements.end());
    flat->anys.insert(flat->anys.end(), nested.anys.begin(), nested.anys.end());
  }
  flattened_ = std::move(flat);
  return *flattened_;
}

const std::vector<const LocalElementDecl*>& ModelGroup::FlattenElements() const { return Flatten().elements; }

const std::vector<const AnyDecl*>& ModelGroup::FlattenAnys() const { return Flatten().anys; }

}  // namespace kx
