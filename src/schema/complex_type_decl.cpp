// Reading of complex types and their complex or simple content.
#include "schema/complex_type_decl.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace std::string_view_literals;

using namespace schema_reading;

namespace {

// The sequence, all and choice elements are treated alike. Both callers below hand all three to
// one ModelGroup, so the kind of group is not kept.
bool IsModelGroupName(std::u16string_view localName) {
  return SameUnits(localName, u"sequence"sv) || SameUnits(localName, u"all"sv) || SameUnits(localName, u"choice"sv);
}

}  // namespace

// A child outside the XSD namespace gets no handler, and so does any XSD child that is neither a
// model group nor an attribute. An attribute whose ref resolves to arrayType in a SOAP namespace
// goes to the single ArrayTypeAttribute. Every other attribute, with or without a ref, is appended
// to attributes.
ElementHandler* ContentDerivation::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                               std::u16string_view, const AttributeMap& attributes,
                                               const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (IsModelGroupName(localName)) return &group;
  if (!SameUnits(localName, u"attribute"sv)) return nullptr;
  // This flag is reset for each attribute child, so it describes only the last one. It is set for
  // any ref, not only an arrayType one.
  hasArrayTypeRef = false;
  if (const std::u16string* ref = FindAttribute(attributes, u"attribute"sv, u"ref"sv)) {
    hasArrayTypeRef = true;
    const ResolvedNameRef resolved = ResolveRefOrRaise(
        *ref, prefixes, FaultForm::Dropped, u"Unresolvable namespace for attribute 'ref' on element: 'attribute'"sv);
    if (SameUnits(resolved.localName, u"arrayType"sv) && ns::IsSoapGroup(resolved.namespaceUri)) {
      // The record is made by the first arrayType reference. A later one reads its attributes
      // again into that same record instead of making a second.
      if (arrayAttribute_ == nullptr) arrayAttribute_ = NewRecord<ArrayTypeAttribute>(FaultForm::Dropped);
      arrayAttribute_->ReadAttributes(attributes, prefixes);
      return arrayAttribute_.get();
    }
  }
  // This is reached for an attribute without a ref and for one whose ref names anything other than
  // the SOAP arrayType. The record is already in the list before its attributes are read.
  AttributeDecl* attribute = AppendRecord(FaultForm::Dropped, this->attributes);
  attribute->ReadAttributes(attributes, prefixes);
  return attribute;
}

// Only base is read. Both the attribute key and the fault text follow elementName_, so one class
// serves restriction and extension. Without base, the base fields keep whatever they held.
void ContentDerivation::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const std::u16string* base = FindAttribute(attributes, elementName_, u"base"sv);
  if (base == nullptr) return;
  // Any element name other than "extension" gets the restriction text.
  const std::u16string_view unresolvable =
      SameUnits(elementName_, u"extension"sv)
          ? u"Unresolvable namespace for attribute 'base' on element: 'extension'"sv
          : u"Unresolvable namespace for attribute 'base' on element: 'restriction'"sv;
  ResolvedNameRef resolved = ResolveRefOrRaise(*base, prefixes, FaultForm::Dropped, unresolvable);
  baseName = resolved.localName;
  baseNamespace = std::move(resolved.namespaceUri);
}

// When no arrayType reference was seen, this returns a shared static record with nothing read, so
// callers never check for null.
const ArrayTypeAttribute& ContentDerivation::ArrayAttribute() const {
  static const ArrayTypeAttribute kNone;
  return arrayAttribute_ != nullptr ? *arrayAttribute_ : kNone;
}

// The derivation is made on first use and the same one is handed back afterwards. A repeated
// restriction or extension element therefore reads into the record of the first.
ContentDerivation& ContentModel::Derivation(std::unique_ptr<ContentDerivation>& slot, std::u16string_view elementName) {
  if (slot == nullptr) slot = NewRecord<ContentDerivation>(FaultForm::Dropped, elementName);
  return *slot;
}

const ContentDerivation& ContentModel::Restriction() const {
  static const ContentDerivation kNone{u"restriction"sv};
  return restriction_ != nullptr ? *restriction_ : kNone;
}

const ContentDerivation& ContentModel::Extension() const {
  static const ContentDerivation kNone{u"extension"sv};
  return extension_ != nullptr ? *extension_ : kNone;
}

ElementHandler* ContentModel::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                          std::u16string_view, const AttributeMap& attributes,
                                          const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (SameUnits(localName, u"restriction"sv)) {
    ContentDerivation& restriction = Derivation(restriction_, u"restriction"sv);
    // derivation keeps whichever of restriction or extension was read last, and IsExtension reads
    // it. The other derivation's record, if it was made, is kept.
    derivation = u"res"sv;
    restriction.ReadAttributes(attributes, prefixes);
    return &restriction;
  }
  if (SameUnits(localName, u"extension"sv)) {
    ContentDerivation& extension = Derivation(extension_, u"extension"sv);
    derivation = u"ext"sv;
    extension.ReadAttributes(attributes, prefixes);
    return &extension;
  }
  return nullptr;
}

// Types without complexContent or simpleContent return the shared empty model; hasContentModel
// tells the two cases apart.
const ContentModel& ComplexTypeDecl::Content() const {
  static const ContentModel kNone;
  return content_ != nullptr ? *content_ : kNone;
}

ElementHandler* ComplexTypeDecl::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                             std::u16string_view, const AttributeMap& attributes,
                                             const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (IsModelGroupName(localName)) return &group;
  // Both content kinds share one ContentModel, and contentIsComplex follows the last of them read.
  // The content element's own attributes are never passed on for reading.
  if (SameUnits(localName, u"complexContent"sv) || SameUnits(localName, u"simpleContent"sv)) {
    if (content_ == nullptr) content_ = NewRecord<ContentModel>(FaultForm::Dropped);
    hasContentModel = true;
    contentIsComplex = SameUnits(localName, u"complexContent"sv);
    return content_.get();
  }
  // Unlike in a derivation, an attribute here gets no arrayType special case; every one is
  // appended.
  if (SameUnits(localName, u"attribute"sv)) {
    AttributeDecl* attribute = AppendRecord(FaultForm::Dropped, this->attributes);
    attribute->ReadAttributes(attributes, prefixes);
    return attribute;
  }
  return nullptr;
}

void ComplexTypeDecl::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Both attributes are looked up in one pass. A base on complexType itself is resolved the same
  // way as a derivation's base.
  const auto [found, base] = FindAttributes<2>(attributes, u"complexType"sv, {u"name"sv, u"base"sv});
  if (found != nullptr) name = *found;
  if (base != nullptr) {
    ResolvedNameRef resolved =
        ResolveRefOrRaise(*base, prefixes, FaultForm::Dropped,
                          u"Unresolvable namespace for attribute 'base' on element: 'complexType'"sv);
    baseName = resolved.localName;
    baseNamespace = std::move(resolved.namespaceUri);
  }
}

}  // namespace kx
