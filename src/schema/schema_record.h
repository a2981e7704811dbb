// One XML Schema: the global declarations of one target namespace, gathered from every
// `schema` element (and every included or imported document) with that namespace.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schema/complex_type_decl.h"
#include "schema/record_reading.h"
#include "schema/schema_element_decl.h"
#include "schema/simple_type_decl.h"
#include "xml/element_handler.h"

namespace kx {

class SchemaSet;

// The handler of a `schema` element; its handler namespace is the XML Schema namespace
// of that element.
class SchemaRecord final : public ElementHandler {
 public:
  ~SchemaRecord() override;

  // Global declarations; `include` and `import` load their documents through the
  // reference loader of the document being read, which need not be the document that
  // created this record: a later schema element of the same namespace, in this or
  // another document, adds to it.
  ElementHandler* CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                        std::u16string_view localName, std::u16string_view qualifiedName,
                                        const AttributeMap& attributes, const PrefixScope& prefixes) override;
  // Outside a document's reading every reference fails like an unloadable document.
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override {
    return CreateChildInDocument(DocumentContext{}, namespaceUri, localName, qualifiedName, attributes, prefixes);
  }
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  // Exact lookups of a local name; null when absent.
  const ComplexTypeDecl* FindComplexType(std::u16string_view name) const;
  const SchemaElementDecl* FindElement(std::u16string_view name) const;
  const SimpleTypeDecl* FindSimpleType(std::u16string_view name) const;
  // FindElement, but only when the element's own namespace equals namespaceUri.
  const SchemaElementDecl* FindElementInNamespace(std::u16string_view name, std::u16string_view namespaceUri) const;

  // Names of the global simple types that are enumerations, in map order.
  std::vector<std::u16string> EnumerationTypeNames() const;
  bool IsElementFormQualified() const { return elementFormDefault == u"qualified"; }

  // Moves every global declaration of each schema in the set (in target namespace order)
  // whose name is not yet taken here; the others stay where they are.
  void MergeDeclarations(SchemaSet& loaded);

  std::u16string targetNamespace;
  std::u16string elementFormDefault;
  RecordMap<ComplexTypeDecl> complexTypes;
  RecordMap<SchemaElementDecl> elements;
  RecordMap<SimpleTypeDecl> simpleTypes;
  std::string location;  // base of `include` and `import` locations
  PrefixScope prefixes;  // in scope at the `schema` start tag, shared with the reader

 private:
  void MergeReference(const DocumentContext& document, std::u16string_view elementName, const AttributeMap& attributes);

  // A later declaration of a taken name; see EnterFirstStays.
  std::unique_ptr<ElementHandler> discarded_;
};

}  // namespace kx
