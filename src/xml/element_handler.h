// The interface of every model record: each record is also the handler that fills itself
// while its element is read, and creates the records of its child elements.
#pragma once

#include <string>

#include "xml/document_context.h"
#include "xml/xml_node.h"

namespace kx {

class ElementHandler {
 public:
  ElementHandler() = default;
  virtual ~ElementHandler() = default;
  // Records are referred to by address while their elements are read (the handler stack,
  // embedded children, the pointers one record keeps to another), so none is ever copied.
  ElementHandler(const ElementHandler&) = delete;
  ElementHandler& operator=(const ElementHandler&) = delete;

  // The handler that takes the child element, or null to skip the child's subtree; by
  // default every child is skipped, as leaf records want. The returned handler stays
  // owned by this one (or by the model).
  virtual ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                      std::u16string_view qualifiedName, const AttributeMap& attributes,
                                      const PrefixScope& prefixes) {
    return nullptr;
  }
  // The same, for the handlers whose children may reference other documents (imports
  // and includes): they receive the context of the document being read. The document
  // handler calls this one.
  virtual ElementHandler* CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                                std::u16string_view localName, std::u16string_view qualifiedName,
                                                const AttributeMap& attributes, const PrefixScope& prefixes) {
    return CreateChild(namespaceUri, localName, qualifiedName, attributes, prefixes);
  }
  // True when the handler is done and comes off the stack.
  virtual bool EndElement(const std::u16string& namespaceUri, std::u16string_view localName,
                          std::u16string_view qualifiedName) {
    return true;
  }
  virtual void Characters(const std::u16string& text) {}
  virtual void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {}

  void SetNamespace(std::u16string namespaceUri) { namespace_ = std::move(namespaceUri); }
  const std::u16string& GetNamespace() const { return namespace_; }

 private:
  std::u16string namespace_;
};

// Takes an element nobody accepts, and every element below it.
class SkipHandler final : public ElementHandler {};

}  // namespace kx
