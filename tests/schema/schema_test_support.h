// Reads schema text through the real reader into a types record, the way a description's
// `types` section is read, and names the namespaces the fixtures use.
#pragma once

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "schema/types_record.h"
#include "xml/document_handler.h"
#include "xml/xml_reader.h"

namespace kx::test {

inline constexpr char kXsd2001Decl[] = "xmlns:xsd='http://www.w3.org/2001/XMLSchema'";

// The root handler: a `types` root element goes to the types record; a `schema` root is
// entered as a stand-alone schema document.
class TypesRoot final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName, std::u16string_view,
                              const AttributeMap& attributes, const PrefixScope& prefixes) override {
    if (localName == u"types") return &types;
    return types.AcceptRootSchema(namespaceUri, localName, attributes, prefixes);
  }

  TypesRecord types;
};

// Reads the document; its references go to the loader (none: they fail).
inline void Parse(TypesRoot& root, std::string_view document, const ReferenceLoader* references = nullptr) {
  DocumentHandler handler(&root, DocumentContext{references});
  XmlReader reader;
  reader.Parse(document.data(), document.size(), &handler);
}

// A `types` element in no namespace holding the schema text, which declares the xsd
// prefix (2001) and tns (urn:t).
inline std::string InTypes(std::string_view schemas) {
  return "<types xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:tns='urn:t'>" + std::string(schemas) + "</types>";
}

// One 2001 schema with target namespace urn:t around the declarations.
inline std::string OneSchema(std::string_view declarations) {
  return InTypes("<xsd:schema targetNamespace='urn:t'>" + std::string(declarations) + "</xsd:schema>");
}

inline std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

}  // namespace kx::test
