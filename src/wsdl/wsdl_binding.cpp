// Reading bindings. Only the SOAP 1.1 binding extensions are taken; SOAP 1.2 elements of
// the same names are skipped with their content.
#include "wsdl/wsdl_binding.h"

#include "xml/namespaces.h"

namespace kx {

ElementHandler* WsdlBindingMessage::CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                                                const std::u16string&, const AttributeMap& attributes,
                                                const PrefixScope& prefixes) {
  if (!SameUnits(namespaceUri, ns::kSoap11Binding)) return nullptr;
  if (localName == u"body") {
    body_.ReadAttributes(attributes, prefixes);
    return &body_;
  }
  if (localName == u"header") {
    SoapHeader* header = AppendRecord(FaultForm::Passed, headers_);
    header->ReadAttributes(attributes, prefixes);
    return header;
  }
  return nullptr;
}

void WsdlBindingFault::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  if (const std::u16string* name = attributes.FindValue(ns::kWsdl, u"fault", u"name")) name_ = *name;
  if (const std::u16string* message = attributes.FindValue(ns::kWsdl, u"fault", u"message")) {
    message_ = ResolveOrRaise(*message, prefixes, FaultForm::Passed,
                              u"Unresolvable namespace for attribute 'message' on element: 'fault'");
  }
}

ElementHandler* WsdlBindingFault::CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                                              const std::u16string&, const AttributeMap& attributes,
                                              const PrefixScope& prefixes) {
  if (!SameUnits(namespaceUri, ns::kSoap11Binding) || localName != u"fault") return nullptr;
  soap_.ReadAttributes(attributes, prefixes);
  return &soap_;
}

ElementHandler* WsdlBindingOperation::CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                                                  const std::u16string&, const AttributeMap& attributes,
                                                  const PrefixScope& prefixes) {
  if (SameUnits(namespaceUri, ns::kSoap11Binding)) {
    if (localName != u"operation") return nullptr;
    soap_.ReadAttributes(attributes, prefixes);
    return &soap_;
  }
  if (!SameUnits(namespaceUri, ns::kWsdl)) return nullptr;
  if (localName == u"input" || localName == u"output") {
    WsdlBindingMessage& message = localName == u"input" ? input_ : output_;
    message.SetNamespace(GetNamespace());
    return &message;
  }
  if (localName == u"fault") {
    WsdlBindingFault* fault = AppendRecord(FaultForm::Passed, faults_);
    fault->SetNamespace(GetNamespace());
    fault->ReadAttributes(attributes, prefixes);
    return fault;
  }
  return nullptr;
}

void WsdlBinding::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const std::u16string* type = attributes.FindValue(ns::kWsdl, u"binding", u"type");
  if (type == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'type' missing on element: 'binding'");
  type_ = ResolveOrRaise(*type, prefixes, FaultForm::Dropped,
                         u"Unresolvable namespace for attribute 'type' on element: 'binding'");
}

ElementHandler* WsdlBinding::CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                                         const std::u16string&, const AttributeMap& attributes,
                                         const PrefixScope& prefixes) {
  if (SameUnits(namespaceUri, ns::kSoap11Binding)) {
    if (localName != u"binding") return nullptr;
    soap_.ReadAttributes(attributes, prefixes);
    return &soap_;
  }
  if (!SameUnits(namespaceUri, ns::kWsdl) || localName != u"operation") return nullptr;
  const std::u16string* name = attributes.FindValue(ns::kWsdl, u"operation", u"name");
  if (name == nullptr) RaiseFault(FaultForm::Passed, u"Required attribute 'name' missing on element: 'operation'.");
  WsdlBindingOperation* operation =
      EnterFirstStays(operations_, *name, NewRecord<WsdlBindingOperation>(FaultForm::Passed, *name), discarded_);
  operation->SetNamespace(GetNamespace());
  return operation;
}

}  // namespace kx
