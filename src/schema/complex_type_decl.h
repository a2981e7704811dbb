// Complex types with their content model: complex or simple content derived by
// restriction or extension.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schema/attribute_decl.h"
#include "schema/model_group.h"
#include "schema/record_list.h"
#include "xml/element_handler.h"

namespace kx {

// A `restriction` or `extension` inside `complexContent` or `simpleContent`.
class ContentDerivation final : public ElementHandler {
 public:
  // elementName: "restriction" or "extension", which forms the attribute keys and texts.
  explicit ContentDerivation(std::u16string_view elementName) : elementName_(elementName) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  // The array type attribute, or one with nothing read when the derivation has none.
  const ArrayTypeAttribute& ArrayAttribute() const;

  std::u16string baseName;
  NamespaceRef baseNamespace;
  ModelGroup group;
  RecordList<AttributeDecl> attributes;
  bool hasArrayTypeRef = false;  // the last `attribute` child seen carried a `ref`

 private:
  std::u16string_view elementName_;
  std::unique_ptr<ArrayTypeAttribute> arrayAttribute_;  // made by the first arrayType reference
};

// A `complexContent` or `simpleContent`; its own attributes are not read.
class ContentModel final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  bool IsExtension() const { return derivation == u"ext"; }
  // Each derivation is made when its element is first read; until then it reads as one
  // with nothing in it.
  const ContentDerivation& Restriction() const;
  const ContentDerivation& Extension() const;

  std::u16string derivation;  // "res", "ext" or empty

 private:
  ContentDerivation& Derivation(std::unique_ptr<ContentDerivation>& slot, std::u16string_view elementName);

  std::unique_ptr<ContentDerivation> restriction_;
  std::unique_ptr<ContentDerivation> extension_;
};

class ComplexTypeDecl final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string name;  // empty for an anonymous complex type
  std::u16string baseName;
  NamespaceRef baseNamespace;
  // The complex or simple content, or an empty one when the type has none
  // (hasContentModel tells); most types have none, so it is made only when read.
  const ContentModel& Content() const;

  ModelGroup group;  // filled alike by sequence, choice and all
  bool hasContentModel = false;
  bool contentIsComplex = true;
  RecordList<AttributeDecl> attributes;

 private:
  std::unique_ptr<ContentModel> content_;
};

}  // namespace kx
