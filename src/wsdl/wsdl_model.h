// The root of the description model: the handler that receives a document's root
// element and owns everything read from it.
#pragma once

#include <string>

#include "schema/reference_loader.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/element_handler.h"

namespace kx {

class WsdlModel final : public ElementHandler, public LoadedDocument {
 public:
  // A WSDL definitions element, or a stand-alone schema (a document referenced by an
  // import or include), which without a target namespace takes the including one.
  ElementHandler* CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                        std::u16string_view localName, std::u16string_view qualifiedName,
                                        const AttributeMap& attributes, const PrefixScope& prefixes) override;
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override {
    return CreateChildInDocument(DocumentContext{}, namespaceUri, localName, qualifiedName, attributes, prefixes);
  }

  // The document's base location, against which its references resolve; the
  // definitions and their schemas take it too.
  void SetDocumentLocation(std::string location);
  const std::string& DocumentLocation() const { return documentLocation_; }

  WsdlDefinitions& Definitions() { return definitions_; }
  const WsdlDefinitions& Definitions() const { return definitions_; }
  const std::u16string& TargetNamespace() const { return definitions_.TargetNamespace(); }

  // A stand-alone schema document enters its schema into the same types record as the
  // schemas of a description's types section.
  SchemaSet& Schemas() override { return definitions_.Types().Schemas(); }

 private:
  std::string documentLocation_;
  WsdlDefinitions definitions_;
};

}  // namespace kx
