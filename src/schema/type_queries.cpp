// Type questions over a schema set. They read the model only and return fresh strings or
// non-owning pointers into it.
#include "schema/type_queries.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/limits.h"
#include "schema/global_declaration.h"
#include "schema/type_rules.h"
#include "xml/namespaces.h"

namespace kx {

namespace {

QualifiedName Name(std::u16string_view localName, std::u16string_view namespaceUri) {
  return QualifiedName{std::u16string(namespaceUri), std::u16string(localName)};
}

QualifiedName XsdString() { return Name(u"string", ns::kXsd2001); }

std::size_t GroupParticles(const ModelGroup& group) {
  return group.FlattenElements().size() + group.FlattenAnys().size();
}

// A wildcard's member namespace: its namespace attribute, or failing that the record's
// own namespace.
std::u16string_view AnyMemberNamespace(const AnyDecl& any) {
  return any.namespaceAttribute.empty() ? std::u16string_view(any.GetNamespace())
                                        : std::u16string_view(any.namespaceAttribute);
}

// The members a nested structure is made of: those of the restriction, else of the
// extension, else the complex type's own.
const std::vector<const LocalElementDecl*>& StructureMembers(const ComplexTypeDecl& type) {
  const auto& restricted = type.Content().Restriction().group.FlattenElements();
  if (!restricted.empty()) return restricted;
  const auto& extended = type.Content().Extension().group.FlattenElements();
  if (!extended.empty()) return extended;
  return type.group.FlattenElements();
}

// The base a complex type derives from: its extension's when it extends, else its own,
// else its restriction's; an empty name when it has none.
QualifiedName DerivationBase(const ComplexTypeDecl& type) {
  const ContentModel& content = type.Content();
  if (content.IsExtension()) return Name(content.Extension().baseName, content.Extension().baseNamespace);
  if (!type.baseName.empty()) return Name(type.baseName, type.baseNamespace);
  return Name(content.Restriction().baseName, content.Restriction().baseNamespace);
}

// "B__C" → ("B", "C"); without a separator the whole path and an empty rest.
std::pair<std::u16string_view, std::u16string_view> SplitNestedPath(std::u16string_view path) {
  const std::size_t at = path.find(kNestedSeparator);
  if (at == std::u16string_view::npos) return {path, {}};
  return {path.substr(0, at), path.substr(at + kNestedSeparator.size())};
}

const ComplexTypeDecl* FirstAnonymousComplexType(const AnonymousTypes& owner) {
  return owner.anonymousComplexTypes.empty() ? nullptr : owner.anonymousComplexTypes.front().get();
}

// Collects the nested structure names below one complex type. Whether a member is nested
// is remembered per member, so a chain of one-member wrappers is classified once per
// level instead of once per level and ancestor. Walk and IsNested recurse once per
// anonymous type nested in the document, which the reader's element depth limit
// (kMaxElementDepth) bounds; they follow no reference to a named type.
class NestedNameWalk {
 public:
  explicit NestedNameWalk(const StructureNameVisitor& visit) : visit_(visit) {}

  void Walk(const ComplexTypeDecl& type, std::u16string_view parent) {
    for (const LocalElementDecl* member : StructureMembers(type)) {
      if (member->isRef || !member->typeName.empty()) continue;
      if (!IsNested(*member)) continue;
      std::u16string name;
      name.reserve(parent.size() + kNestedSeparator.size() + member->name.size());
      name.append(parent).append(kNestedSeparator).append(member->name);
      visit_(name, false);
      if (const ComplexTypeDecl* inner = FirstAnonymousComplexType(*member)) Walk(*inner, name);
    }
  }

 private:
  // The isNested flag of LocalElementShape: a structure among the anonymous types, or a
  // first member that is itself nested.
  bool IsNested(const LocalElementDecl& element) {
    if (!element.typeName.empty()) return false;
    if (const auto known = nested_.find(&element); known != nested_.end()) return known->second;
    bool nested = false;
    for (const auto& type : element.anonymousComplexTypes) {
      if (IsStructShape(*type)) {
        nested = true;
        break;
      }
      const auto& members = type->group.FlattenElements();
      if (!members.empty() && IsNested(*members.front())) nested = true;
    }
    nested_.emplace(&element, nested);
    return nested;
  }

  const StructureNameVisitor& visit_;
  std::unordered_map<const LocalElementDecl*, bool> nested_;
};

}  // namespace

std::optional<QualifiedName> HeaderElementType(const SchemaSet& schemas, QualifiedNameView elementName) {
  // The element is looked up by its local name alone, in the schema FindSchema chooses.
  const SchemaElementDecl* element = ResolveGlobal(schemas, elementName, kElementByLocalName).element;
  if (element == nullptr) return std::nullopt;
  QualifiedName type =
      element->typeName.empty() ? ElementShape(*element).type : Name(element->typeName, element->typeNamespace);
  if (type.localName.empty()) return std::nullopt;
  return type;
}

TypeLookup ComplexBaseTypeOf(const SchemaSet& schemas, QualifiedNameView type) {
  return ComplexBaseOfDeclaration(ResolveGlobal(schemas, type), type);
}

TypeLookup ComplexBaseOfDeclaration(const GlobalDeclaration& found, QualifiedNameView type) {
  // Every kind but None replaces the type: the name is copied only when it stays.
  TypeLookup result;
  result.found = found.schema != nullptr;
  switch (found.kind) {
    case GlobalKind::ComplexType: result.type = ComplexTypeBase(*found.complexType); break;
    case GlobalKind::Element: {
      ElementShapeResult shape = ElementShape(*found.element);
      result.type = std::move(shape.type);
      // "Array" wins when both are set; the namespace stays as the shape gave it.
      if (shape.isStruct) result.type.localName = kStructTypeName;
      if (shape.isArray) result.type.localName = kArrayTypeName;
      break;
    }
    case GlobalKind::SimpleType: result.type = SimpleTypeBase(*found.simpleType); break;
    case GlobalKind::None: result.type = type.ToName(); break;
  }
  return result;
}

std::optional<QualifiedName> ArrayItemType(const SchemaSet& schemas, QualifiedNameView array) {
  const GlobalDeclaration found = ResolveGlobal(schemas, array, kComplexTypeOrElement);
  switch (found.kind) {
    case GlobalKind::ComplexType: {
      const ComplexTypeDecl& complexType = *found.complexType;
      if (complexType.hasContentModel) {
        const ArrayTypeAttribute& arrayType = complexType.Content().Restriction().ArrayAttribute();
        return Name(arrayType.itemTypeName, arrayType.itemTypeNamespace);
      }
      const auto& elements = complexType.group.FlattenElements();
      if (!elements.empty()) {
        const LocalElementDecl& item = *elements.front();
        if (item.isRef) return HeaderElementType(schemas, {item.GetNamespace(), item.name});
        return LocalElementType(item);
      }
      if (!complexType.group.FlattenAnys().empty()) return XsdString();
      return std::nullopt;
    }
    case GlobalKind::Element: return ElementShape(*found.element).type;
    default: return std::nullopt;
  }
}

std::optional<std::int32_t> ArrayDimensions(const SchemaSet& schemas, QualifiedNameView array) {
  const GlobalDeclaration found = ResolveGlobal(schemas, array, kComplexTypeOrElement);
  switch (found.kind) {
    case GlobalKind::ComplexType: {
      if (!found.complexType->hasContentModel) return 1;
      const std::u16string& suffix = found.complexType->Content().Restriction().ArrayAttribute().bracketSuffix;
      return static_cast<std::int32_t>(1 + std::count(suffix.begin(), suffix.end(), u','));
    }
    case GlobalKind::Element: return 1;
    default: return std::nullopt;
  }
}

std::optional<QualifiedName> StructMemberType(const SchemaSet& schemas, QualifiedNameView structure,
                                              QualifiedNameView member) {
  const GlobalDeclaration found = ResolveGlobal(schemas, structure, kComplexTypeOrElement);
  const ComplexTypeDecl* type = nullptr;
  switch (found.kind) {
    case GlobalKind::ComplexType: type = found.complexType; break;
    case GlobalKind::Element: {
      const SchemaElementDecl& element = *found.element;
      if (element.anonymousComplexTypes.empty() || !ElementShape(element).isStruct) return std::nullopt;
      type = element.anonymousComplexTypes.front().get();
      break;
    }
    default: return std::nullopt;
  }
  for (const LocalElementDecl* element : type->group.FlattenElements()) {
    if (element->name != member.localName || element->GetNamespace() != member.namespaceUri) continue;
    if (element->isRef) return HeaderElementType(schemas, {element->GetNamespace(), element->name});
    return LocalElementType(*element);
  }
  for (const AnyDecl* any : type->group.FlattenAnys()) {
    if (AnyMemberName(*any) == member.localName && AnyMemberNamespace(*any) == member.namespaceUri) {
      return XsdString();
    }
  }
  return std::nullopt;
}

// An element of the name does not hide the simple type, so elements are not looked at.
bool IsSimpleType(const SchemaSet& schemas, QualifiedNameView type) {
  return ResolveGlobal(schemas, type, {.elements = ElementMatch::Skip}).kind == GlobalKind::SimpleType;
}

WrapperMemberResult WrapperMember(const SchemaSet& schemas, std::u16string_view memberName,
                                  QualifiedNameView elementName) {
  // Only elements wrap members; a complex type of that name hides the element.
  return WrapperMemberOf(ResolveGlobal(schemas, elementName, kComplexTypeOrElement).element, memberName);
}

namespace {

// Calls visit(name, result) on each member of the element's wrapper type in lookup order:
// elements, then wildcards, then attributes; stops when visit answers true.
template <class Visit>
void VisitWrapperMembers(const SchemaElementDecl* element, Visit&& visit) {
  if (element == nullptr || !element->typeName.empty()) return;
  const ComplexTypeDecl* wrapper = FirstAnonymousComplexType(*element);
  if (wrapper == nullptr) return;

  const ModelGroup& restricted = wrapper->Content().Restriction().group;
  const ModelGroup& particles = GroupParticles(restricted) != 0 ? restricted : wrapper->group;
  for (const LocalElementDecl* member : particles.FlattenElements()) {
    if (visit(std::u16string_view(member->name), WrapperMemberResult{true, IsUnbounded(member->maxOccurs)})) return;
  }
  for (const AnyDecl* any : particles.FlattenAnys()) {
    if (visit(AnyMemberName(*any), WrapperMemberResult{true, IsUnbounded(any->maxOccurs)})) return;
  }
  for (const auto& attribute : wrapper->attributes) {
    if (visit(std::u16string_view(attribute->name), WrapperMemberResult{true, false})) return;
  }
}

}  // namespace

WrapperMemberResult WrapperMemberOf(const SchemaElementDecl* element, std::u16string_view memberName) {
  WrapperMemberResult found;
  VisitWrapperMembers(element, [&](std::u16string_view name, const WrapperMemberResult& member) {
    if (name != memberName) return false;
    found = member;
    return true;
  });
  return found;
}

WrapperMemberIndex::WrapperMemberIndex(const SchemaElementDecl* element) {
  // The first member of a name is the one the lookup meets first.
  VisitWrapperMembers(element, [&](std::u16string_view name, const WrapperMemberResult& member) {
    members_.emplace(name, member);
    return false;
  });
}

WrapperMemberResult WrapperMemberIndex::Find(std::u16string_view memberName) const {
  const auto at = members_.find(memberName);
  return at == members_.end() ? WrapperMemberResult() : at->second;
}

bool IsEmptyComplexType(const SchemaSet& schemas, QualifiedNameView typeName) {
  if (typeName.localName.empty() || ns::IsXsd(typeName.namespaceUri)) return false;
  // This test alone looks the element up by name, whatever its namespace.
  return IsEmptyComplexType(
      ResolveGlobal(schemas, typeName, {.elements = ElementMatch::ByLocalName, .simpleTypes = false}));
}

bool IsEmptyComplexType(const GlobalDeclaration& found) {
  const ComplexTypeDecl* type = nullptr;
  switch (found.kind) {
    case GlobalKind::ComplexType: type = found.complexType; break;
    case GlobalKind::Element: type = FirstAnonymousComplexType(*found.element); break;
    default: break;
  }
  if (type == nullptr) return false;
  const ContentDerivation& restriction = type->Content().Restriction();
  const std::size_t restrictionAttributes = restriction.attributes.size() + (restriction.hasArrayTypeRef ? 1 : 0);
  return GroupParticles(restriction.group) == 0 && restrictionAttributes == 0 && GroupParticles(type->group) == 0 &&
         type->attributes.empty() && !type->Content().IsExtension();
}

std::u16string NormalizeNamespace(const SchemaSet& schemas, std::u16string_view namespaceUri) {
  if (ns::IsXsd(namespaceUri) || ns::IsSoapGroup(namespaceUri) || namespaceUri == ns::kWsdl ||
      namespaceUri == ns::kShapeNamespace) {
    return std::u16string(namespaceUri);
  }
  const SchemaRecord* schema = schemas.FindSchema(namespaceUri);
  return schema == nullptr ? std::u16string(namespaceUri) : schema->targetNamespace;
}

// Each step follows one global element to the name it wraps, so the loop stands for the
// nested unwrapping of the rule. An element met twice ends the walk where it is, and so
// does the element one past the chain limit.
UnwrappedType UnwrapElement(const SchemaSet& schemas, QualifiedNameView name) {
  UnwrappedType result;
  result.type = name.ToName();
  // The anonymous simple type of the outermost element unwrapped replaces whatever the
  // inner steps gave, as it would be applied last on the way out.
  const SimpleTypeDecl* outerSimpleType = nullptr;
  std::unordered_set<const SchemaElementDecl*> visited;
  for (;;) {
    // A complex type of the name ends the walk as a name nothing declares does.
    const SchemaElementDecl* element = ResolveGlobal(schemas, result.type, kComplexTypeOrElement).element;
    if (element == nullptr || visited.count(element) != 0) break;
    if (visited.size() == kMaxTypeChainLinks) {
      result.tooLong = true;
      break;
    }
    visited.insert(element);
    if (!element->typeName.empty()) {
      result.type = Name(element->typeName, element->typeNamespace);
      break;
    }
    if (outerSimpleType == nullptr && !element->anonymousSimpleTypes.empty()) {
      outerSimpleType = element->anonymousSimpleTypes.front().get();
    }
    const ComplexTypeDecl* wrapper = FirstAnonymousComplexType(*element);
    if (wrapper == nullptr) break;
    if (ParticleCount(*wrapper) != 1) {
      result.isStruct = true;
      break;
    }
    const auto& members = wrapper->group.FlattenElements();
    if (members.empty()) {
      // The one particle is a wildcard (a string) or an attribute (left as it is).
      if (wrapper->group.FlattenAnys().empty()) break;
      result.type = XsdString();
      continue;
    }
    const LocalElementDecl& member = *members.front();
    if (member.isRef) {
      // The referenced element is unwrapped in turn and gives both of its flags.
      result.type = Name(member.name, member.GetNamespace());
      continue;
    }
    LocalElementShapeResult shape = LocalElementShape(member);
    // A wrapped array stays an array whatever its item type unwraps to.
    result.isArray = result.isArray || shape.isArray;
    // Without a parent name the member's type is its shape's type.
    result.type = std::move(shape.type);
    if (shape.isNested) {
      result.isStruct = true;
      break;
    }
  }
  if (outerSimpleType != nullptr) result.type = SimpleTypeBase(*outerSimpleType);
  return result;
}

const ComplexTypeDecl* FindNestedType(const ComplexTypeDecl& complexType, std::u16string_view path) {
  const ComplexTypeDecl* current = &complexType;
  // Each step goes one anonymous type deeper, so the reader's depth limit already ends
  // the walk; the count keeps that true whatever the path holds.
  for (std::size_t step = 0; step < kMaxTypeChainLinks; ++step) {
    const auto [first, rest] = SplitNestedPath(path);
    const auto& members = StructureMembers(*current);
    // The last member of that name counts, as a later declaration would replace it.
    const auto named = std::find_if(members.rbegin(), members.rend(),
                                    [first = first](const LocalElementDecl* member) { return member->name == first; });
    if (named == members.rend()) return nullptr;
    current = FirstAnonymousComplexType(**named);
    if (current == nullptr || rest.empty()) return current;
    path = rest;
  }
  return nullptr;
}

// Structure names come from one schema's own maps, so there is no fallback schema, and an
// element is found by name as StructureTypeNames listed it.
const ComplexTypeDecl* FindStructure(const SchemaSet& schemas, QualifiedNameView structure) {
  const auto [first, rest] = SplitNestedPath(structure.localName);
  const GlobalDeclaration found =
      ResolveGlobal(schemas, {structure.namespaceUri, first},
                    {.elements = ElementMatch::ByLocalName, .simpleTypes = false, .exactNamespace = true});
  const ComplexTypeDecl* type = nullptr;
  switch (found.kind) {
    case GlobalKind::ComplexType: type = found.complexType; break;
    case GlobalKind::Element: {
      const SchemaElementDecl& element = *found.element;
      type = element.typeName.empty() ? FirstAnonymousComplexType(element)
                                      : found.schema->FindComplexType(element.typeName);
      break;
    }
    default: return nullptr;
  }
  if (type == nullptr || rest.empty()) return type;
  return FindNestedType(*type, rest);
}

std::vector<std::u16string> StructureTypeNames(const SchemaRecord& schema) {
  std::vector<std::u16string> names;
  VisitStructureTypeNames(schema, [&names](std::u16string_view name, bool) { names.emplace_back(name); });
  return names;
}

void VisitStructureTypeNames(const SchemaRecord& schema, const StructureNameVisitor& visit) {
  for (const auto& [name, type] : schema.complexTypes) visit(name, true);
  for (const auto& [name, element] : schema.elements) {
    const auto& types = element->anonymousComplexTypes;
    if (std::any_of(types.begin(), types.end(), [](const auto& type) { return IsStructShape(*type); })) {
      visit(name, true);
    }
  }
  NestedNameWalk walk(visit);
  for (const auto& [name, type] : schema.complexTypes) walk.Walk(*type, name);
  for (const auto& [name, element] : schema.elements) {
    for (const auto& type : element->anonymousComplexTypes) walk.Walk(*type, name);
  }
}

bool DerivationChainWithinLimit(const SchemaSet& schemas, const ComplexTypeDecl& complexType) {
  std::unordered_set<const ComplexTypeDecl*> visited{&complexType};
  for (const ComplexTypeDecl* type = &complexType;;) {
    const QualifiedName base = DerivationBase(*type);
    if (base.localName.empty() || ns::IsXsd(base.namespaceUri) || ns::IsSoapGroup(base.namespaceUri)) return true;
    type = ResolveGlobal(schemas, base, kComplexTypeOnly).complexType;
    if (type == nullptr || visited.count(type) != 0) return true;
    if (visited.size() == kMaxTypeChainLinks) return false;
    visited.insert(type);
  }
}

std::optional<ArrayItemDefinitionResult> ArrayItemDefinition(const SchemaSet& schemas, QualifiedNameView array) {
  const ComplexTypeDecl* type = ResolveGlobal(schemas, array, kComplexTypeOnly).complexType;
  if (type == nullptr) return std::nullopt;

  ArrayItemDefinitionResult result;
  result.soapEncoded = type->hasContentModel;
  if (!type->hasContentModel) {
    const auto& members = type->group.FlattenElements();
    const auto& anys = type->group.FlattenAnys();
    if (!members.empty()) {
      const LocalElementDecl& item = *members.front();
      // A reference's name and namespace are those of the referenced element.
      result.item = Name(item.name, item.GetNamespace());
      result.isRef = item.isRef;
    } else if (!anys.empty()) {
      result.item = Name(AnyMemberName(*anys.front()), AnyMemberNamespace(*anys.front()));
    } else {
      return std::nullopt;
    }
    return result;
  }

  const ContentDerivation& restriction = type->Content().Restriction();
  const ArrayTypeAttribute& arrayType = restriction.ArrayAttribute();
  if (arrayType.dimensions.find_first_not_of(u' ') != std::u16string::npos) {
    result.item = Name(arrayType.dimensions, arrayType.itemTypeNamespace);
    return result;
  }
  const auto& members = restriction.group.FlattenElements();
  const auto& anys = restriction.group.FlattenAnys();
  if (!members.empty()) {
    for (const LocalElementDecl* member : members) result.item.localName.append(member->name);
    result.item.namespaceUri = members.back()->GetNamespace();
  } else if (!anys.empty()) {
    for (const AnyDecl* any : anys) result.item.localName.append(AnyMemberName(*any));
    result.item.namespaceUri = AnyMemberNamespace(*anys.back());
  } else {
    result.item.localName = u" ";
  }
  return result;
}

}  // namespace kx
