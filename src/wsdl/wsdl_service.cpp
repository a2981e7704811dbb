// Reading services and ports. A port's address may be in either SOAP binding namespace;
// the version flag remembers which.
#include "wsdl/wsdl_service.h"

#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

void WsdlPort::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const std::u16string* binding = attributes.FindValue(ns::kWsdl, u"port"sv, u"binding"sv);
  // A port without a binding, or with one whose prefix does not resolve, ends the load in the
  // dropped form.
  if (binding == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'binding' missing on element: 'port'"sv);
  binding_ = ResolveOrRaise(*binding, prefixes, FaultForm::Dropped,
                            u"Unresolvable namespace for attribute 'binding' on element: 'port'"sv);
}

ElementHandler* WsdlPort::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                      std::u16string_view, const AttributeMap& attributes,
                                      const PrefixScope& prefixes) {
  // The local name is checked first; an address in any namespace other than the two SOAP binding
  // ones returns null and leaves the version unchanged.
  if (!SameUnits(localName, u"address"sv)) return nullptr;
  if (SameUnits(namespaceUri, ns::kSoap11Binding)) {
    version_ = SoapVersion::Soap11;
  } else if (SameUnits(namespaceUri, ns::kSoap12Binding)) {
    version_ = SoapVersion::Soap12;
  } else {
    return nullptr;
  }
  // A second address element reads into the same embedded record and sets the version again, so
  // the last one read decides it.
  address_.ReadAttributes(attributes, prefixes);
  return &address_;
}

ElementHandler* WsdlService::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                         std::u16string_view, const AttributeMap& attributes,
                                         const PrefixScope& prefixes) {
  if (!SameUnits(namespaceUri, ns::kWsdl) || !SameUnits(localName, u"port"sv)) return nullptr;
  const std::u16string* name = attributes.FindValue(ns::kWsdl, u"port"sv, u"name"sv);
  // Unlike port types, a missing name and a failed allocation raise passed faults, which reach the
  // caller of the load as thrown values.
  if (name == nullptr) RaiseFault(FaultForm::Passed, u"Required attribute 'name' missing on element: 'port'."sv);
  // A port whose name is taken waits in the discard slot while it reads its element, and the first
  // port of that name stays in the map.
  WsdlPort* port = EnterFirstStays(ports_, *name, NewRecord<WsdlPort>(FaultForm::Passed, *name), discarded_);
  port->SetNamespace(GetNamespace());
  port->ReadAttributes(attributes, prefixes);
  return port;
}

}  // namespace kx
