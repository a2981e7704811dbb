// A `sequence`, `choice` or `all`: the particles of a complex type or derivation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/any_decl.h"
#include "schema/local_element_decl.h"
#include "schema/record_blocks.h"
#include "schema/record_list.h"
#include "xml/element_handler.h"

namespace kx {

class ModelGroup final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  // The group's own elements, then those of the nested groups in order (depth first).
  // Computed on first use and kept; the records are owned by the groups.
  const std::vector<const LocalElementDecl*>& FlattenElements() const;
  // The same over the wildcards.
  const std::vector<const AnyDecl*>& FlattenAnys() const;

  RecordBlocks<LocalElementDecl> elements;
  RecordList<AnyDecl> anys;
  RecordList<ModelGroup> groups;  // nested `sequence`s only

 private:
  // Both flattenings, made together on the first question: most groups are never asked.
  struct Flattened {
    std::vector<const LocalElementDecl*> elements;
    std::vector<const AnyDecl*> anys;
  };
  const Flattened& Flatten() const;

  mutable std::unique_ptr<Flattened> flattened_;
};

}  // namespace kx
