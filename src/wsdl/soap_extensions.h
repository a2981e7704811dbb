// The SOAP binding extension elements of a description: binding, operation, body, fault,
// header with its header faults, and address. Values are kept as written; defaults such
// as a literal body use belong to the queries. An attribute is read only when present, so
// a second element read into the same embedded record keeps what the first one set and
// the second one lacks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// soap:binding, embedded in its binding.
class SoapProtocolBinding final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Style() const { return style_; }
  const std::u16string& Transport() const { return transport_; }

 private:
  std::u16string style_;
  std::u16string transport_;
};

// soap:operation, embedded in its binding operation.
class SoapOperation final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  // The action in double quotes as it goes on the wire: "urn:x" for urn:x, "" for an
  // empty attribute, and the empty text when the attribute is absent.
  const std::u16string& SoapAction() const { return soapAction_; }
  const std::u16string& Style() const { return style_; }

 private:
  std::u16string soapAction_;
  std::u16string style_;
};

// soap:body, embedded in each input and output of a binding operation.
class SoapMessageBody final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Parts() const { return parts_; }
  const std::u16string& Use() const { return use_; }
  const std::u16string& EncodingStyle() const { return encodingStyle_; }
  const std::u16string& Namespace() const { return namespace_; }

 private:
  std::u16string parts_;
  std::u16string use_;
  std::u16string encodingStyle_;
  std::u16string namespace_;
};

// soap:fault, embedded in a binding operation's fault. GetNamespace answers its namespace
// attribute: it never receives the definitions' namespace.
class SoapFault final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const std::u16string& Use() const { return use_; }
  const std::u16string& EncodingStyle() const { return encodingStyle_; }
  const std::u16string& Namespace() const { return GetNamespace(); }

 private:
  std::u16string name_;
  std::u16string use_;
  std::u16string encodingStyle_;
};

// soap:headerfault, owned by its header. GetNamespace answers the namespace attribute.
class SoapHeaderFault final : public ElementHandler {
 public:
  // Raises the fault of the first required attribute missing; what was read stays.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const QualifiedName& Message() const { return message_; }
  const std::u16string& Part() const { return part_; }
  const std::u16string& Use() const { return use_; }
  const std::u16string& EncodingStyle() const { return encodingStyle_; }
  const std::u16string& Namespace() const { return GetNamespace(); }

 private:
  QualifiedName message_;
  std::u16string part_;
  std::u16string use_;
  std::u16string encodingStyle_;
};

// soap:header, one per element in the header list of its binding input or output, with
// its header faults in document order. GetNamespace answers the namespace attribute.
class SoapHeader final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  // Raises the fault of the first required attribute missing; what was read stays.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const QualifiedName& Message() const { return message_; }
  const std::u16string& Part() const { return part_; }
  const std::u16string& Use() const { return use_; }
  const std::u16string& EncodingStyle() const { return encodingStyle_; }
  const std::u16string& Namespace() const { return GetNamespace(); }
  const std::vector<std::unique_ptr<SoapHeaderFault>>& HeaderFaults() const { return headerFaults_; }

 private:
  QualifiedName message_;
  std::u16string part_;
  std::u16string use_;
  std::u16string encodingStyle_;
  std::vector<std::unique_ptr<SoapHeaderFault>> headerFaults_;
};

// soap:address or soap12:address, embedded in its port.
class SoapAddressElement final : public ElementHandler {
 public:
  // The location is required; it is looked up under the SOAP 1.1 key, then the 1.2 key.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Location() const { return location_; }

 private:
  std::u16string location_;
};

}  // namespace kx
