// Reading messages and parts, and unwrapping parts that name a wrapper element: a
// global element whose anonymous complex type lists the real parameters. Faults here end
// the load without a message.
#include "wsdl/wsdl_message.h"

#include "schema/schema_record.h"
#include "schema/type_rules.h"
#include "schema/types_record.h"
#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

namespace {

std::u16string_view ParticleName(const LocalElementDecl& element);

// The name under which an unwrapped element or attribute is entered. A named, untyped
// declaration whose anonymous types each hold at most one particle and extend nothing
// is named after its single inner element (by the same rule), or, while the name is
// still empty, after its single inner wildcard. The last such type decides; a larger one
// or an extension ends the search.
template <class Declaration>
std::u16string_view InnerParticleName(const Declaration& declaration) {
  std::u16string_view name = declaration.name;
  if (declaration.isRef || !declaration.typeName.empty()) return name;
  for (const std::unique_ptr<ComplexTypeDecl>& type : declaration.anonymousComplexTypes) {
    if (ParticleCount(*type) > 1 || type->Content().IsExtension()) break;
    const auto& elements = type->group.FlattenElements();
    const auto& anys = type->group.FlattenAnys();
    if (!elements.empty()) {
      name = ParticleName(*elements.front());
    } else if (!anys.empty() && name.empty()) {
      name = AnyMemberName(*anys.front());
    }
  }
  return name;
}

std::u16string_view ParticleName(const LocalElementDecl& element) { return InnerParticleName(element); }

std::unique_ptr<WsdlPart> CopyPart(const WsdlPart& part) {
  try {
    return part.Clone();
  } catch (const std::bad_alloc&) {
    RaiseMemoryFault(FaultForm::Dropped);
  }
}

// Elements and wildcards of a model group, as the particle count sees them.
std::size_t GroupParticles(const ModelGroup& group) {
  return group.FlattenElements().size() + group.FlattenAnys().size();
}

}  // namespace

WsdlPart::WsdlPart(std::u16string name) : declared_(std::make_shared<PartDeclaration>()) {
  declared_->name = std::move(name);
}

void WsdlPart::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  if (const std::u16string* type = attributes.FindValue(ns::kWsdl, u"part"sv, u"type"sv)) {
    declared_->type = ResolveOrRaise(*type, prefixes, FaultForm::Dropped,
                                     u"Unresolvable namespace for attribute 'type' on element: 'message'"sv);
    kind_ = PartKind::Type;
  }
  if (const std::u16string* element = attributes.FindValue(ns::kWsdl, u"part"sv, u"element"sv)) {
    declared_->element = ResolveOrRaise(*element, prefixes, FaultForm::Dropped,
                                        u"Unresolvable namespace for attribute 'element' on element: 'message'"sv);
    kind_ = PartKind::Element;
  }
}

std::unique_ptr<WsdlPart> WsdlPart::Clone() const {
  std::unique_ptr<WsdlPart> copy(new WsdlPart(declared_, kind_));
  copy->resolved_ = resolved_;
  copy->resolvedType_ = resolvedType_;
  return copy;
}

const QualifiedName WsdlPart::kNoElement;

void WsdlPart::BecomeTypePart(QualifiedName type) {
  BecomeParticle(std::move(type));
  kind_ = PartKind::Type;
}

void WsdlPart::BecomeParticle(QualifiedName type) {
  resolved_ = true;
  resolvedType_ = std::move(type);
}

KeyedOrderedParts::Iterator& KeyedOrderedParts::Iterator::operator++() {
  ++position_;
  if (position_ >= parts_->size()) return *this;
  // The previous key begins with position_ "z"; the next one has one more.
  std::u16string& key = entry_.first;
  key.resize(position_);
  key.append(u"z_"sv).append((*parts_)[position_].name);
  entry_.second = (*parts_)[position_].part;
  return *this;
}

void KeyedOrderedParts::Iterator::Compose() {
  if (position_ >= parts_->size()) return;
  (*parts_)[position_].Key(position_).ComposeInto(entry_.first);
  entry_.second = (*parts_)[position_].part;
}

WsdlMessage::~WsdlMessage() = default;

ElementHandler* WsdlMessage::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                         std::u16string_view, const AttributeMap& attributes,
                                         const PrefixScope& prefixes) {
  if (!SameUnits(namespaceUri, ns::kWsdl) || !SameUnits(localName, u"part"sv)) return nullptr;
  const std::u16string* name = attributes.FindValue(ns::kWsdl, u"part"sv, u"name"sv);
  if (name == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'part'."sv);
  std::unique_ptr<WsdlPart> part = NewRecord<WsdlPart>(FaultForm::Dropped, *name);
  part->SetNamespace(GetNamespace());
  part->ReadAttributes(attributes, prefixes);
  if (firstPart_ == nullptr) firstPart_ = part.get();
  wrapped_ = false;
  switch (part->Kind()) {
    case PartKind::Type: {
      // The name lives in the declaration, which the entered part keeps alive.
      const std::u16string_view partName = part->Name();
      return Enter(std::move(part), partName);
    }
    case PartKind::Element: return ResolveElementPart(std::move(part));
    case PartKind::None: break;
  }
  // Neither type nor element: nothing to enter.
  Release(std::move(part));
  return nullptr;
}

WsdlPart* WsdlMessage::Enter(std::unique_ptr<WsdlPart> part, std::u16string_view name) {
  WsdlPart* entered = part.get();
  auto at = parts_.lower_bound(name);
  if (at == parts_.end() || parts_.key_comp()(name, at->first)) {
    at = parts_.emplace_hint(at, std::u16string(name), std::move(part));
  } else {
    unlisted_.push_back(std::move(part));
  }
  // The map's key outlives the caller's name, which may view a schema declaration.
  ordered_.push_back(OrderedPart{at->first, entered});
  if (!partNames_.empty()) partNames_.push_back(u' ');
  partNames_.append(name);
  return entered;
}

bool WsdlMessage::EndElement(const std::u16string&, std::u16string_view, std::u16string_view) {
  namesByPosition_.clear();
  namesByPosition_.reserve(parts_.size());
  for (const auto& [name, part] : parts_) namesByPosition_.push_back(name);
  return true;
}

const WsdlPart* WsdlMessage::FindOrderedPart(const OrderingKey& key) const {
  if (key.position >= ordered_.size() || ordered_[key.position].name != key.name) return nullptr;
  return ordered_[key.position].part;
}

void WsdlMessage::Release(std::unique_ptr<WsdlPart> part) {
  if (part.get() == firstPart_) unlisted_.push_back(std::move(part));
}

void WsdlMessage::FailElementPart(std::unique_ptr<WsdlPart> part, std::u16string_view message, std::u16string detail) {
  firstPart_ = nullptr;
  part.reset();
  RaiseFault(FaultForm::Dropped, message, std::move(detail));
}

WsdlPart* WsdlMessage::ResolveElementPart(std::unique_ptr<WsdlPart> part) {
  wrapped_ = true;
  wrapperElement_ = part->Element();
  if (part->Element().localName.empty()) {
    FailElementPart(std::move(part), u"Required attribute 'element' missing on element: 'part'."sv);
  }
  const SchemaRecord* schema = types_ != nullptr ? types_->Schemas().FindSchema(part->Element().namespaceUri) : nullptr;
  if (schema == nullptr) {
    // Made before the part is handed over.
    std::u16string detail = u"no schema of namespace '" + part->Element().namespaceUri + u"' in the types";
    FailElementPart(std::move(part), u"Attribute 'element' on element 'part' refered to a wrong schema"sv,
                    std::move(detail));
  }
  const SchemaElementDecl* element = schema->FindElement(part->Element().localName);
  if (element == nullptr) {
    std::u16string detail =
        u"element '" + part->Element().localName + u"' of namespace '" + part->Element().namespaceUri + u"' not found";
    FailElementPart(std::move(part), u"Required 'element' missing in the schema"sv, std::move(detail));
  }

  if (!element->typeName.empty()) {
    wrapped_ = false;
    part->BecomeTypePart(QualifiedName{element->typeNamespace, element->typeName});
    const std::u16string_view partName = part->Name();
    return Enter(std::move(part), partName);
  }

  // Without an anonymous structure, or with one that holds nothing, the part vanishes.
  if (element->anonymousComplexTypes.empty()) {
    firstPart_ = nullptr;
    return nullptr;
  }
  const ComplexTypeDecl& wrapper = *element->anonymousComplexTypes.front();
  const ModelGroup& restricted = wrapper.Content().Restriction().group;
  const bool fromRestriction = GroupParticles(restricted) > 0;
  if (!fromRestriction && wrapper.attributes.empty() && GroupParticles(wrapper.group) == 0) {
    firstPart_ = nullptr;
    return nullptr;
  }

  // One part per particle: elements, then wildcards, then attributes. Each is a copy of
  // the wrapper part that refers to the particle's type; the last one is the wrapper part
  // itself, which nothing needs after it.
  const ModelGroup& group = fromRestriction ? restricted : wrapper.group;
  std::size_t remaining = GroupParticles(group) + wrapper.attributes.size();
  WsdlPart* last = nullptr;
  auto enterParticle = [&](std::u16string_view name, QualifiedName type) {
    std::unique_ptr<WsdlPart> particle;
    if (--remaining == 0) {
      particle = std::move(part);
    } else {
      particle = CopyPart(*part);
      particle->SetNamespace(GetNamespace());
    }
    particle->BecomeParticle(std::move(type));
    last = Enter(std::move(particle), name);
  };
  for (const LocalElementDecl* particle : group.FlattenElements()) {
    enterParticle(ParticleName(*particle), LocalElementType(*particle));
  }
  for (const AnyDecl* particle : group.FlattenAnys()) {
    enterParticle(AnyMemberName(*particle), QualifiedName{std::u16string(ns::kXsd2001), std::u16string(u"string"sv)});
  }
  for (const std::unique_ptr<AttributeDecl>& particle : wrapper.attributes) {
    enterParticle(InnerParticleName(*particle), AttributeType(*particle));
  }
  firstPart_ = last;
  return nullptr;
}

}  // namespace kx
