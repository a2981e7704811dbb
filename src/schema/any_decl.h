// A wildcard (`any`) inside a model group.
#pragma once

#include <string>

#include "schema/occurs_text.h"
#include "xml/element_handler.h"

namespace kx {

class AnyDecl final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string id;
  // The `namespace` attribute as written (not the handler namespace, which stays empty).
  std::u16string namespaceAttribute;
  std::u16string processContents;
  OccursText minOccurs;
  OccursText maxOccurs;
};

}  // namespace kx
