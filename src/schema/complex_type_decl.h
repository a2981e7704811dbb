// Complex types with their content model: complex or simple content derived by
// restriction or extension.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schema/attribute_decl.h"
#include "schema/model_group.h"
#include "xml/element_handler.h"

namespace kx {

// A `restriction` or `extension` inside `complexContent` or `simpleContent`.
class ContentDerivation final : public ElementHandler {
 public:
  // elementName: "restriction" or "extension", which forms the attribute keys and texts.
  explicit ContentDerivation(std::u16string_view elementName) : elementName_(elementName) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                              const std::u16string& qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string baseName;
  std::u16string baseNamespace;
  ModelGroup group;
  std::vector<std::unique_ptr<AttributeDecl>> attributes;
  ArrayTypeAttribute arrayAttribute;
  bool hasArrayTypeRef = false;  // the last `attribute` child seen carried a `ref`

 private:
  std::u16string_view elementName_;
};

// A `complexContent` or `simpleContent`; its own attributes are not read.
class ContentModel final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                              const std::u16string& qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  bool IsExtension() const { return derivation == u"ext"; }

  std::u16string derivation;  // "res", "ext" or empty
  ContentDerivation restriction{u"restriction"};
  ContentDerivation extension{u"extension"};
};

class ComplexTypeDecl final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                              const std::u16string& qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string name;  // empty for an anonymous complex type
  std::u16string baseName;
  std::u16string baseNamespace;
  ModelGroup group;  // filled alike by sequence, choice and all
  bool hasContentModel = false;
  bool contentIsComplex = true;
  ContentModel content;
  std::vector<std::unique_ptr<AttributeDecl>> attributes;
};

}  // namespace kx
