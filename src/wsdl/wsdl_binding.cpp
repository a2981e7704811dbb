// Reading bindings. Only the SOAP 1.1 binding extensions are taken; SOAP 1.2 elements of
// the same names are skipped with their content.
#include "wsdl/wsdl_binding.h"

#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

ElementHandler* WsdlBindingMessage::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                                std::u16string_view, const AttributeMap& attributes,
                                                const PrefixScope& prefixes) {
  // SOAP 1.2 body and header, like children in any other namespace, return null here; only SOAP
  // 1.1 children are read.
  if (!SameUnits(namespaceUri, ns::kSoap11Binding)) return nullptr;
  if (SameUnits(localName, u"body"sv)) {
    // The body is embedded, so each soap:body returns the same record and overwrites only the
    // attributes it carries.
    body_.ReadAttributes(attributes, prefixes);
    return &body_;
  }
  if (SameUnits(localName, u"header"sv)) {
    // Each soap:header adds a record, kept in document order.
    SoapHeader* header = AppendRecord(FaultForm::Passed, headers_);
    header->ReadAttributes(attributes, prefixes);
    return header;
  }
  return nullptr;
}

void WsdlBindingFault::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  if (const std::u16string* name = attributes.FindValue(ns::kWsdl, u"fault"sv, u"name"sv)) name_ = *name;
  if (const std::u16string* message = attributes.FindValue(ns::kWsdl, u"fault"sv, u"message"sv)) {
    // The message is optional, but a present value whose prefix does not resolve raises.
    message_ = ResolveOrRaise(*message, prefixes, FaultForm::Passed,
                              u"Unresolvable namespace for attribute 'message' on element: 'fault'"sv);
  }
}

ElementHandler* WsdlBindingFault::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                              std::u16string_view, const AttributeMap& attributes,
                                              const PrefixScope& prefixes) {
  if (!SameUnits(namespaceUri, ns::kSoap11Binding) || !SameUnits(localName, u"fault"sv)) return nullptr;
  // Every soap:fault child is read into the one embedded record.
  soap_.ReadAttributes(attributes, prefixes);
  return &soap_;
}

ElementHandler* WsdlBindingOperation::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                                  std::u16string_view, const AttributeMap& attributes,
                                                  const PrefixScope& prefixes) {
  if (SameUnits(namespaceUri, ns::kSoap11Binding)) {
    if (!SameUnits(localName, u"operation"sv)) return nullptr;
    // Other SOAP 1.1 children return null at this level.
    soap_.ReadAttributes(attributes, prefixes);
    return &soap_;
  }
  if (!SameUnits(namespaceUri, ns::kWsdl)) return nullptr;
  if (SameUnits(localName, u"input"sv) || SameUnits(localName, u"output"sv)) {
    // Both are embedded, so a repeated input or output returns the same record; each takes the
    // operation's namespace, which the binding gave it, and reads no attributes here.
    WsdlBindingMessage& message = SameUnits(localName, u"input"sv) ? input_ : output_;
    message.SetNamespace(GetNamespace());
    return &message;
  }
  if (SameUnits(localName, u"fault"sv)) {
    WsdlBindingFault* fault = AppendRecord(FaultForm::Passed, faults_);
    // The namespace is set before the attributes are read, for every fault appended.
    fault->SetNamespace(GetNamespace());
    fault->ReadAttributes(attributes, prefixes);
    return fault;
  }
  return nullptr;
}

void WsdlBinding::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const std::u16string* type = attributes.FindValue(ns::kWsdl, u"binding"sv, u"type"sv);
  // The port type is required: a missing or unresolvable one raises with the Dropped form, unlike
  // the Passed form used for the binding's children.
  if (type == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'type' missing on element: 'binding'"sv);
  type_ = ResolveOrRaise(*type, prefixes, FaultForm::Dropped,
                         u"Unresolvable namespace for attribute 'type' on element: 'binding'"sv);
}

ElementHandler* WsdlBinding::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                         std::u16string_view, const AttributeMap& attributes,
                                         const PrefixScope& prefixes) {
  if (SameUnits(namespaceUri, ns::kSoap11Binding)) {
    if (!SameUnits(localName, u"binding"sv)) return nullptr;
    soap_.ReadAttributes(attributes, prefixes);
    return &soap_;
  }
  if (!SameUnits(namespaceUri, ns::kWsdl) || !SameUnits(localName, u"operation"sv)) return nullptr;
  const std::u16string* name = attributes.FindValue(ns::kWsdl, u"operation"sv, u"name"sv);
  // The operation name is required because it is the map key.
  if (name == nullptr) RaiseFault(FaultForm::Passed, u"Required attribute 'name' missing on element: 'operation'."sv);
  // Keyed by name: by the EnterFirstStays rule, an operation whose name is already entered leaves
  // the first one in place, with discarded_ as the slot for the record not entered.
  WsdlBindingOperation* operation =
      EnterFirstStays(operations_, *name, NewRecord<WsdlBindingOperation>(FaultForm::Passed, *name), discarded_);
  // Set on whichever record is returned, so its input, output and faults inherit it.
  operation->SetNamespace(GetNamespace());
  return operation;
}

}  // namespace kx
