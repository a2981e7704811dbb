// The definitions element of a description: its names, the prefixes declared on it, its
// types section, and the messages, port types, bindings and services by name, with
// those of imported descriptions merged in.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "schema/record_reading.h"
#include "schema/types_record.h"
#include "wsdl/wsdl_binding.h"
#include "wsdl/wsdl_message.h"
#include "wsdl/wsdl_port_type.h"
#include "wsdl/wsdl_service.h"
#include "xml/element_handler.h"

namespace kx {

// Namespace URI → prefix.
using UriPrefixMap = std::map<std::u16string, std::u16string, std::less<>>;

class WsdlDefinitions final : public ElementHandler {
 public:
  WsdlDefinitions();
  ~WsdlDefinitions() override;

  // Children in the WSDL namespace only. Faults are passed to the caller of the load.
  // An `import` loads its document through the document's reference loader.
  ElementHandler* CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                        std::u16string_view localName, std::u16string_view qualifiedName,
                                        const AttributeMap& attributes, const PrefixScope& prefixes) override;
  // Outside a document's reading every import fails like an unloadable document.
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override {
    return CreateChildInDocument(DocumentContext{}, namespaceUri, localName, qualifiedName, attributes, prefixes);
  }
  // name and targetNamespace, and the prefixes in scope by namespace URI.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const std::u16string& TargetNamespace() const { return targetNamespace_; }

  // The prefixes in scope on the definitions element, '-' written as '_'; a later prefix
  // of the same URI wins. Generation adds the prefixes it makes up.
  const UriPrefixMap& PrefixesByUri() const { return prefixesByUri_; }
  UriPrefixMap& MutablePrefixesByUri() { return prefixesByUri_; }

  const RecordMap<WsdlMessage>& Messages() const { return messages_; }
  const RecordMap<WsdlPortType>& PortTypes() const { return portTypes_; }
  const RecordMap<WsdlBinding>& Bindings() const { return bindings_; }
  const RecordMap<WsdlService>& Services() const { return services_; }
  const WsdlMessage* FindMessage(std::u16string_view name) const { return FindRecord(messages_, name); }
  const WsdlPortType* FindPortType(std::u16string_view name) const { return FindRecord(portTypes_, name); }
  const WsdlBinding* FindBinding(std::u16string_view name) const { return FindRecord(bindings_, name); }
  const WsdlService* FindService(std::u16string_view name) const { return FindRecord(services_, name); }

  TypesRecord& Types() { return types_; }
  const TypesRecord& Types() const { return types_; }

  // The location that relative import locations resolve against; the types section
  // takes it too, for the schemas it makes.
  void SetBaseLocation(std::string location);
  const std::string& BaseLocation() const { return baseLocation_; }

  // Takes over what an imported description holds: its schemas, then its messages
  // (bound to these types), port types, bindings, services and prefixes. Names already
  // present here keep their records; the rest stays with imported.
  void Merge(WsdlDefinitions& imported);

 private:
  void Import(const DocumentContext& document, const AttributeMap& attributes);

  std::u16string name_;
  std::u16string targetNamespace_;
  UriPrefixMap prefixesByUri_;
  RecordMap<WsdlMessage> messages_;
  RecordMap<WsdlPortType> portTypes_;
  RecordMap<WsdlBinding> bindings_;
  RecordMap<WsdlService> services_;
  TypesRecord types_;
  std::string baseLocation_;
  std::unique_ptr<ElementHandler> discarded_;
};

}  // namespace kx
