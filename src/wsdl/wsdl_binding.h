// Bindings: how the operations of a port type travel over SOAP. Each binding operation
// carries its SOAP operation, the SOAP body and headers of its input and output, and its
// faults in document order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schema/record_reading.h"
#include "wsdl/soap_extensions.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// The input or output of a binding operation. Its namespace is the definitions' target
// namespace (the method namespace of a literal body).
class WsdlBindingMessage final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  const SoapMessageBody& Body() const { return body_; }
  const std::vector<std::unique_ptr<SoapHeader>>& Headers() const { return headers_; }

 private:
  SoapMessageBody body_;
  std::vector<std::unique_ptr<SoapHeader>> headers_;
};

class WsdlBindingFault final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  // Name and message are both optional here.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const QualifiedName& Message() const { return message_; }
  const SoapFault& Soap() const { return soap_; }

 private:
  std::u16string name_;
  QualifiedName message_;
  SoapFault soap_;
};

class WsdlBindingOperation final : public ElementHandler {
 public:
  explicit WsdlBindingOperation(std::u16string name) : name_(std::move(name)) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const SoapOperation& Soap() const { return soap_; }
  const WsdlBindingMessage& Input() const { return input_; }
  const WsdlBindingMessage& Output() const { return output_; }
  // Every fault element, duplicates included.
  const std::vector<std::unique_ptr<WsdlBindingFault>>& Faults() const { return faults_; }

 private:
  std::u16string name_;
  SoapOperation soap_;
  WsdlBindingMessage input_;
  WsdlBindingMessage output_;
  std::vector<std::unique_ptr<WsdlBindingFault>> faults_;
};

class WsdlBinding final : public ElementHandler {
 public:
  explicit WsdlBinding(std::u16string name) : name_(std::move(name)) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  // The port type reference is required.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const QualifiedName& Type() const { return type_; }
  const SoapProtocolBinding& Soap() const { return soap_; }
  const RecordMap<WsdlBindingOperation>& Operations() const { return operations_; }
  const WsdlBindingOperation* FindOperation(std::u16string_view name) const { return FindRecord(operations_, name); }

 private:
  std::u16string name_;
  QualifiedName type_;
  SoapProtocolBinding soap_;
  RecordMap<WsdlBindingOperation> operations_;
  std::unique_ptr<ElementHandler> discarded_;
};

}  // namespace kx
