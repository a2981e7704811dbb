// The model root: a definitions element, or a schema as the whole document.
#include "wsdl/wsdl_model.h"

#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

void WsdlModel::SetDocumentLocation(std::string location) {
  // The definitions take a copy, and through them their types section, before the location is
  // moved.
  definitions_.SetBaseLocation(location);
  documentLocation_ = std::move(location);
}

ElementHandler* WsdlModel::CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                                 std::u16string_view localName, std::u16string_view,
                                                 const AttributeMap& attributes, const PrefixScope& prefixes) {
  // The root's name is recorded whatever the root turns out to be.
  rootNamespace_ = namespaceUri;
  rootLocalName_ = localName;
  // The handler for the definitions root does not read its own attributes, so they are read here.
  if (SameUnits(namespaceUri, ns::kWsdl) && SameUnits(localName, u"definitions"sv)) {
    definitions_.ReadAttributes(attributes, prefixes);
    rootAccepted_ = true;
    return &definitions_;
  }
  // Any other root is offered to the types section as a whole-document schema; a null result marks
  // the root as rejected.
  ElementHandler* schema =
      definitions_.Types().AcceptRootSchema(namespaceUri, localName, attributes, prefixes, document.includingNamespace);
  rootAccepted_ = schema != nullptr;
  return schema;
}

}  // namespace kx
