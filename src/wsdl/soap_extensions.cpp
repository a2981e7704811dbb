// Reading the SOAP binding extension elements. Every attribute is unqualified, so it sits
// under the element's namespace and local name; only the address is also read from the
// SOAP 1.2 binding namespace.
#include "wsdl/soap_extensions.h"

#include "schema/record_reading.h"
#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

namespace {

// Copies the value when the attribute is present; an absent one leaves the field as it is.
void ReadOptional(const AttributeMap& attributes, std::u16string_view element, std::u16string_view name,
                  std::u16string& field) {
  // Looked up only under the SOAP 1.1 binding namespace and the given element name, so an
  // attribute of another element or namespace leaves the field untouched.
  if (const std::u16string* value = attributes.FindValue(ns::kSoap11Binding, element, name)) field = *value;
}

// The message, part and use of a header or header fault, each required in this order,
// then its optional encoding style and namespace.
struct HeaderFields {
  // References into the caller's members, so ReadHeaderFields writes straight into the header or
  // header fault, and passing the struct by value copies no string.
  QualifiedName& message;
  std::u16string& part;
  std::u16string& use;
  std::u16string& encodingStyle;
};

// The element's local name, used as the lookup key for every attribute, and the fault texts raised
// for it; one instance serves header, the other headerfault.
struct HeaderFaultTexts {
  std::u16string_view element;
  std::u16string_view messageMissing;
  std::u16string_view messageUnresolvable;
  std::u16string_view partMissing;
  std::u16string_view useMissing;
};

constexpr HeaderFaultTexts kHeaderTexts{
    u"header"sv,
    u"Required attribute 'message' missing on element: 'soap:header'"sv,
    u"Unresolvable namespace for attribute 'message' on element: 'soap:header'"sv,
    u"Required attribute 'part' missing on element: 'soap:header'"sv,
    u"Required attribute 'use' missing on element: 'soap:header'"sv,
};

constexpr HeaderFaultTexts kHeaderFaultTexts{
    u"headerfault"sv,
    u"Required attribute 'message' missing on element: 'soap:headerfault'"sv,
    u"Unresolvable namespace for attribute 'message' on element: 'soap:headerfault'"sv,
    u"Required attribute 'part' missing on element: 'soap:headerfault'"sv,
    u"Required attribute 'use' missing on element: 'soap:headerfault'"sv,
};

// Returns the namespace attribute when present, for the caller's SetNamespace.
const std::u16string* ReadHeaderFields(const AttributeMap& attributes, const PrefixScope& prefixes,
                                       const HeaderFaultTexts& texts, HeaderFields fields) {
  // Required attributes are read in the order message, part, use, and each is stored before the
  // next is looked up, so the first one missing is the one whose text is raised.
  const std::u16string* message = attributes.FindValue(ns::kSoap11Binding, texts.element, u"message"sv);
  if (message == nullptr) RaiseFault(FaultForm::Passed, texts.messageMissing);
  // The prefix in a value such as tns:Msg is resolved against the in-scope prefixes; an unknown
  // prefix raises the unresolvable text.
  fields.message = ResolveOrRaise(*message, prefixes, FaultForm::Passed, texts.messageUnresolvable);
  const std::u16string* part = attributes.FindValue(ns::kSoap11Binding, texts.element, u"part"sv);
  if (part == nullptr) RaiseFault(FaultForm::Passed, texts.partMissing);
  fields.part = *part;
  const std::u16string* use = attributes.FindValue(ns::kSoap11Binding, texts.element, u"use"sv);
  if (use == nullptr) RaiseFault(FaultForm::Passed, texts.useMissing);
  fields.use = *use;
  ReadOptional(attributes, texts.element, u"encodingStyle"sv, fields.encodingStyle);
  // Returned rather than stored because the namespace is kept as the handler's own namespace,
  // which each caller sets only when the attribute is present.
  return attributes.FindValue(ns::kSoap11Binding, texts.element, u"namespace"sv);
}

}  // namespace

void SoapProtocolBinding::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  ReadOptional(attributes, u"binding"sv, u"style"sv, style_);
  ReadOptional(attributes, u"binding"sv, u"transport"sv, transport_);
}

void SoapOperation::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  // When present, the value replaces any earlier action and is wrapped in quotes, two units longer
  // than the value, so urn:x of 5 units becomes "urn:x" of 7; when absent, any earlier action is
  // kept.
  if (const std::u16string* action = attributes.FindValue(ns::kSoap11Binding, u"operation"sv, u"soapAction"sv)) {
    soapAction_.clear();
    soapAction_.reserve(action->size() + 2);
    soapAction_.push_back(u'"');
    soapAction_.append(*action);
    soapAction_.push_back(u'"');
  }
  ReadOptional(attributes, u"operation"sv, u"style"sv, style_);
}

void SoapMessageBody::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  ReadOptional(attributes, u"body"sv, u"parts"sv, parts_);
  ReadOptional(attributes, u"body"sv, u"use"sv, use_);
  ReadOptional(attributes, u"body"sv, u"encodingStyle"sv, encodingStyle_);
  ReadOptional(attributes, u"body"sv, u"namespace"sv, namespace_);
}

void SoapFault::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  ReadOptional(attributes, u"fault"sv, u"name"sv, name_);
  ReadOptional(attributes, u"fault"sv, u"use"sv, use_);
  ReadOptional(attributes, u"fault"sv, u"encodingStyle"sv, encodingStyle_);
  // Without the attribute, the handler's namespace is left as it was.
  if (const std::u16string* ns = attributes.FindValue(ns::kSoap11Binding, u"fault"sv, u"namespace"sv))
    SetNamespace(*ns);
}

void SoapHeaderFault::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // The headerfault texts, with this record's own members as targets.
  const std::u16string* ns =
      ReadHeaderFields(attributes, prefixes, kHeaderFaultTexts, {message_, part_, use_, encodingStyle_});
  if (ns != nullptr) SetNamespace(*ns);
}

void SoapHeader::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const std::u16string* ns =
      ReadHeaderFields(attributes, prefixes, kHeaderTexts, {message_, part_, use_, encodingStyle_});
  if (ns != nullptr) SetNamespace(*ns);
}

ElementHandler* SoapHeader::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                        std::u16string_view, const AttributeMap& attributes,
                                        const PrefixScope& prefixes) {
  // Only a SOAP 1.1 headerfault child is taken; any other child returns null.
  if (!SameUnits(namespaceUri, ns::kSoap11Binding) || !SameUnits(localName, u"headerfault"sv)) return nullptr;
  // Each headerfault becomes a new record at the end of the list, so repeated ones are all kept.
  SoapHeaderFault* headerFault = AppendRecord(FaultForm::Passed, headerFaults_);
  headerFault->ReadAttributes(attributes, prefixes);
  return headerFault;
}

void SoapAddressElement::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  const std::u16string* location = attributes.FindValue(ns::kSoap11Binding, u"address"sv, u"location"sv);
  // The 1.2 key is consulted only when the 1.1 one is absent, so an element carrying both keeps
  // the 1.1 value.
  if (location == nullptr) location = attributes.FindValue(ns::kSoap12Binding, u"address"sv, u"location"sv);
  if (location == nullptr) {
    RaiseFault(FaultForm::Passed, u"Required attribute 'location' missing on element: 'soap:address'"sv);
  }
  // Unlike the optional attributes, the location is overwritten whenever it is found.
  location_ = *location;
}

}  // namespace kx
