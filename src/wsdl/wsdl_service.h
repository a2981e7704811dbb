// Services and their ports: where each binding is reachable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "schema/record_reading.h"
#include "wsdl/soap_extensions.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// Which SOAP binding namespace the port's address element was in.
enum class SoapVersion : std::int32_t { Soap11 = 0, Soap12 = 1 };

class WsdlPort final : public ElementHandler {
 public:
  explicit WsdlPort(std::u16string name) : name_(std::move(name)) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  // The binding reference is required.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const QualifiedName& Binding() const { return binding_; }
  const SoapAddressElement& Address() const { return address_; }
  // SOAP 1.1 until an address element in the SOAP 1.2 binding namespace is read.
  SoapVersion Version() const { return version_; }

 private:
  std::u16string name_;
  QualifiedName binding_;
  SoapAddressElement address_;
  SoapVersion version_ = SoapVersion::Soap11;
};

class WsdlService final : public ElementHandler {
 public:
  explicit WsdlService(std::u16string name) : name_(std::move(name)) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const RecordMap<WsdlPort>& Ports() const { return ports_; }
  const WsdlPort* FindPort(std::u16string_view name) const { return FindRecord(ports_, name); }

 private:
  std::u16string name_;
  RecordMap<WsdlPort> ports_;
  std::unique_ptr<ElementHandler> discarded_;
};

}  // namespace kx
