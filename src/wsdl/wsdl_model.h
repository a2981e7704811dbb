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

  // The document's root element as it was read, and whether it was taken (a WSDL 1.1
  // definitions element or a schema); another root is skipped with all it holds.
  const std::u16string& RootNamespace() const { return rootNamespace_; }
  const std::u16string& RootLocalName() const { return rootLocalName_; }
  bool RootAccepted() const { return rootAccepted_; }

  // A stand-alone schema document enters its schema into the same types record as the
  // schemas of a description's types section.
  SchemaSet& Schemas() override { return definitions_.Types().Schemas(); }

 private:
  std::string documentLocation_;
  std::u16string rootNamespace_;
  std::u16string rootLocalName_;
  bool rootAccepted_ = false;
  WsdlDefinitions definitions_;
};

}  // namespace kx
