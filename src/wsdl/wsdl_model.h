// The root of the description model: the handler that receives a document's root
// element and owns everything read from it.
#pragma once

#include <string>

#include "xml/element_handler.h"

namespace kx {

class WsdlModel final : public ElementHandler {
 public:
  WsdlModel() = default;
  WsdlModel(const WsdlModel&) = delete;
  WsdlModel& operator=(const WsdlModel&) = delete;

  ElementHandler* CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                              const std::u16string& qualifiedName, const AttributeMap& attributes,
                              const PrefixMap& prefixes) override;

  // The document's base location, against which its references resolve.
  void SetDocumentLocation(std::string location) { documentLocation_ = std::move(location); }
  const std::string& DocumentLocation() const { return documentLocation_; }

  const std::u16string& TargetNamespace() const { return targetNamespace_; }

 private:
  std::string documentLocation_;
  std::u16string targetNamespace_;
};

}  // namespace kx
