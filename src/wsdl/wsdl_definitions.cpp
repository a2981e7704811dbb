// Reading the definitions element and its children, and merging imported descriptions.
#include "wsdl/wsdl_definitions.h"

#include "base/utf8.h"
#include "schema/reference_loader.h"
#include "wsdl/wsdl_model.h"
#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

namespace {

// A named child of the definitions: the name is required, the first of a name stays.
template <class Record, class... Extra>
Record* NewNamedChild(RecordMap<Record>& map, const AttributeMap& attributes, std::u16string_view element,
                      std::u16string_view missingName, std::unique_ptr<ElementHandler>& discarded, Extra&&... extra) {
  // The name is required and looked up in the WSDL namespace under the given element's name; a
  // missing name faults the load with the given text, and the fault is passed to the caller.
  const std::u16string* name = attributes.FindValue(ns::kWsdl, element, u"name"sv);
  if (name == nullptr) RaiseFault(FaultForm::Passed, missingName);
  // The record is built before the map is checked. On a repeated name the map keeps its first
  // record, and discarded_, one slot shared by every child kind, is handed over for the record not
  // kept.
  return EnterFirstStays(map, *name, NewRecord<Record>(FaultForm::Passed, *name, std::forward<Extra>(extra)...),
                         discarded);
}

}  // namespace

WsdlDefinitions::WsdlDefinitions() = default;
WsdlDefinitions::~WsdlDefinitions() = default;

void WsdlDefinitions::SetBaseLocation(std::string location) {
  // The types section takes a copy first, because the string is moved into baseLocation_ on the
  // next line.
  types_.SetLocation(location);
  baseLocation_ = std::move(location);
}

void WsdlDefinitions::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Both attributes are optional; an absent one leaves the earlier value as it was.
  if (const std::u16string* name = attributes.FindValue(ns::kWsdl, u"definitions"sv, u"name"sv)) name_ = *name;
  if (const std::u16string* tns = attributes.FindValue(ns::kWsdl, u"definitions"sv, u"targetNamespace"sv)) {
    targetNamespace_ = *tns;
  }
  // Each prefix in scope overwrites any earlier prefix of the same URI, and every '-' is
  // rewritten, so a prefix "my-ns" is stored as "my_ns".
  prefixes.ForEach([this](const std::u16string& prefix, const std::u16string& uri) {
    std::u16string& stored = prefixesByUri_[uri];
    stored = prefix;
    for (char16_t& c : stored) {
      if (c == u'-') c = u'_';
    }
  });
}

ElementHandler* WsdlDefinitions::CreateChildInDocument(const DocumentContext& document,
                                                       const std::u16string& namespaceUri,
                                                       std::u16string_view localName, std::u16string_view,
                                                       const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Elements outside the WSDL namespace get no handler, so their content is skipped.
  if (!SameUnits(namespaceUri, ns::kWsdl)) return nullptr;
  ElementHandler* child = nullptr;
  if (SameUnits(localName, u"message"sv)) {
    // The message gets this description's types section, where its element parts look up their
    // elements.
    child = NewNamedChild(messages_, attributes, u"message"sv,
                          u"Required attribute 'name' missing on element: 'message'."sv, discarded_, &types_);
  } else if (SameUnits(localName, u"portType"sv)) {
    child = NewNamedChild(portTypes_, attributes, u"portType"sv,
                          u"Required attribute 'name' missing on element: 'portType'."sv, discarded_);
  } else if (SameUnits(localName, u"binding"sv)) {
    child = NewNamedChild(bindings_, attributes, u"binding"sv,
                          u"Required attribute 'name' missing on element: 'binding'."sv, discarded_);
  } else if (SameUnits(localName, u"service"sv)) {
    child = NewNamedChild(services_, attributes, u"service"sv,
                          u"Required attribute 'name' missing on element: 'service'."sv, discarded_);
  } else if (SameUnits(localName, u"types"sv)) {
    // The types section takes the target namespace and base location in force when it is met. The
    // same record is returned for every types element.
    types_.SetNamespace(targetNamespace_);
    types_.SetLocation(baseLocation_);
    return &types_;
  } else if (SameUnits(localName, u"import"sv)) {
    // The import is loaded and merged at once; it gets no handler of its own.
    Import(document, attributes);
    return nullptr;
  } else {
    return nullptr;
  }
  // Each named child takes the target namespace read from the definitions element before it reads
  // its own attributes.
  child->SetNamespace(targetNamespace_);
  child->ReadAttributes(attributes, prefixes);
  return child;
}

void WsdlDefinitions::Import(const DocumentContext& document, const AttributeMap& attributes) {
  // Only the presence of the namespace attribute is checked; its value is not used.
  if (attributes.FindValue(ns::kWsdl, u"import"sv, u"namespace"sv) == nullptr) {
    RaiseFault(FaultForm::Passed, u"Required attribute 'namespace' missing on element: 'import'."sv);
  }
  const std::u16string* location = attributes.FindValue(ns::kWsdl, u"import"sv, u"location"sv);
  if (location == nullptr)
    RaiseFault(FaultForm::Passed, u"Required attribute 'location' missing on element: 'import'."sv);
  LoadedReference imported;
  // Without a loader, as in CreateChild's empty context, imported holds no document, so the check
  // below faults.
  if (document.references != nullptr) {
    imported = document.references->Load(Reference{ReferenceKind::WsdlImport, EncodeUtf8(*location), {}});
  }
  // A document read before in this load has given all it can already.
  if (imported.outcome == LoadedReference::Outcome::AlreadyRead) return;
  // The loader reads every document into a description model; anything else brings no
  // definitions to merge and counts as a document that could not be processed.
  auto* model = dynamic_cast<WsdlModel*>(imported.document.get());
  if (imported.outcome == LoadedReference::Outcome::Failed || model == nullptr) {
    RaiseFault(FaultForm::Passed, u"Unable to process document referenced in 'import' element."sv);
  }
  // Merge moves records out of the imported model. That model goes with imported when this method
  // returns, together with whatever was not adopted.
  Merge(model->Definitions());
  // What was not taken goes with the imported model.
}

void WsdlDefinitions::Merge(WsdlDefinitions& imported) {
  // Schemas come first, so that messages rebound to types_ find the imported element declarations.
  types_.Schemas().AdoptSchemas(imported.types_.Schemas());
  // Every imported message is rebound, including those whose names are already taken here and so
  // stay behind.
  for (auto& [name, message] : imported.messages_) message->SetTypes(&types_);
  AdoptFirstStays(messages_, imported.messages_);
  AdoptFirstStays(portTypes_, imported.portTypes_);
  AdoptFirstStays(bindings_, imported.bindings_);
  AdoptFirstStays(services_, imported.services_);
  // Unlike ReadAttributes, a URI already present keeps its prefix. If here has "urn:a"→"a" and the
  // import has "urn:a"→"b", the result is still "a"; lower_bound gives both the check and the
  // insertion hint.
  for (auto& [uri, prefix] : imported.prefixesByUri_) {
    auto at = prefixesByUri_.lower_bound(uri);
    if (at != prefixesByUri_.end() && at->first == uri) continue;
    prefixesByUri_.emplace_hint(at, uri, std::move(prefix));
  }
}

}  // namespace kx
