// The look-ups of one generation, each made once: types by name, their declaration
// shapes and metadata texts, and the members of structures.
#include "codegen/generation_context.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "base/limits.h"
#include "codegen/prototype_builder.h"
#include "codegen/writer_support.h"
#include "schema/global_declaration.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "xml/namespaces.h"

namespace kx::codegen {

namespace {

// A built-in base: one with a host type (anyType and the like have none).
bool IsBuiltInBase(const ContentDerivation& extension) {
  return ns::IsXsd(extension.baseNamespace) && HostTypeOf(extension.baseName) != nullptr;
}

class MemberCollector {
 public:
  MemberCollector(GenerationContext& context, std::u16string_view parentName, std::vector<MemberEntry>& members)
      : context_(context), schemas_(context.Schemas()), parentName_(parentName), members_(members) {}

  // The members of an extension chain are those of its end, then each extension's own
  // from the base up. The chain is gathered first, so its length is known before any
  // member is made: every structure of a chain repeats its bases' members, and a long
  // chain would make output that grows with the square of its length.
  void Collect(const ComplexTypeDecl& type) {
    if (!context_.DerivationChainWithinLimit(type)) RaiseComplexTypeNotDefined(parentName_);
    if (!type.Content().IsExtension()) {
      AddParticles(type.group, type.attributes);
      return;
    }
    const std::vector<const ComplexTypeDecl*> chain = ExtensionChain(type);
    const ContentDerivation& last = chain.back()->Content().Extension();
    if (IsBuiltInBase(last)) {
      members_.push_back(MemberEntry{u"value", &context_.Type(last.baseNamespace, last.baseName), false});
    } else if (const ComplexTypeDecl* base = BaseOf(last); base != nullptr && !base->Content().IsExtension()) {
      AddParticles(base->group, base->attributes);
    }
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
      const ContentDerivation& extension = (*link)->Content().Extension();
      AddParticles(extension.group, extension.attributes);
    }
  }

 private:
  const ComplexTypeDecl* BaseOf(const ContentDerivation& extension) const {
    return context_.ComplexTypeNamed(extension.baseNamespace, extension.baseName);
  }

  // The extending types from `type` down to the last one whose base does not extend (or
  // extends a type already in the chain, which adds nothing more). Longer than
  // kMaxTypeChainLinks, it fails before any member is made.
  std::vector<const ComplexTypeDecl*> ExtensionChain(const ComplexTypeDecl& type) const {
    std::vector<const ComplexTypeDecl*> chain{&type};
    std::unordered_set<const ComplexTypeDecl*> expanded{&type};
    for (;;) {
      const ContentDerivation& extension = chain.back()->Content().Extension();
      if (IsBuiltInBase(extension)) return chain;
      const ComplexTypeDecl* base = BaseOf(extension);
      if (base == nullptr || !base->Content().IsExtension() || expanded.count(base) != 0) return chain;
      if (chain.size() == kMaxTypeChainLinks) RaiseComplexTypeNotDefined(parentName_);
      chain.push_back(base);
      expanded.insert(base);
    }
  }

  // The type LocalElementType gives with the parent name, its namespace normalised. A
  // reference or a named type is read in place; only an anonymous type is composed.
  GeneratedType& ElementType(const LocalElementDecl& element) {
    if (element.isRef) return context_.Type(context_.NormalizedNamespace(element.GetNamespace()), element.name);
    if (!element.typeName.empty()) {
      return context_.Type(context_.NormalizedNamespace(element.typeNamespace), element.typeName);
    }
    const QualifiedName type = LocalElementType(element, parentName_);
    return context_.Type(context_.NormalizedNamespace(type.namespaceUri), type.localName);
  }

  // The type AttributeType gives with the parent name, as it is.
  GeneratedType& AttributeMemberType(const AttributeDecl& attribute) {
    if (attribute.isRef) return context_.Type(attribute.nameNamespace, attribute.name);
    if (!attribute.typeName.empty()) return context_.Type(attribute.typeNamespace, attribute.typeName);
    const QualifiedName type = AttributeType(attribute, parentName_);
    return context_.Type(type.namespaceUri, type.localName);
  }

  void AddParticles(const ModelGroup& group, const RecordList<AttributeDecl>& attributes) {
    for (const LocalElementDecl* element : group.FlattenElements()) {
      GeneratedType& type = ElementType(*element);
      // An element of a named type has the shape of no array.
      const bool repeated =
          IsUnbounded(element->maxOccurs) || (element->typeName.empty() && LocalElementShape(*element).isArray);
      members_.push_back(MemberEntry{element->name, &type, repeated});
    }
    for (const AnyDecl* any : group.FlattenAnys()) {
      members_.push_back(
          MemberEntry{AnyMemberName(*any), &context_.Type(ns::kXsd2001, u"string"), IsUnbounded(any->maxOccurs)});
    }
    for (const auto& attribute : attributes) {
      members_.push_back(MemberEntry{attribute->name, &AttributeMemberType(*attribute), false});
    }
  }

  GenerationContext& context_;
  const SchemaSet& schemas_;
  std::u16string_view parentName_;
  std::vector<MemberEntry>& members_;
};

}  // namespace

namespace {

// FNV-1a over the units.
std::size_t HashUnits(std::u16string_view text, std::size_t hash) {
  for (const char16_t unit : text) hash = (hash ^ unit) * 0x100000001B3u;
  return hash;
}

// What of a namespace goes into a type's hash: its length and its last units. A
// description uses few namespaces, mostly long URIs that differ towards their end, and
// types are told apart by their local names.
constexpr std::size_t kNamespaceUnitsHashed = 6;

bool SameUnits(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The base a complex type derives from, as DerivationChainWithinLimit follows it: its
// extension's when it extends, else its own, else its restriction's; an empty name when
// it has none.
QualifiedNameView DerivationBase(const ComplexTypeDecl& type) {
  const ContentModel& content = type.Content();
  if (content.IsExtension()) return {content.Extension().baseNamespace, content.Extension().baseName};
  if (!type.baseName.empty()) return {type.baseNamespace, type.baseName};
  return {content.Restriction().baseNamespace, content.Restriction().baseName};
}

// How a structure name of a schema resolves: a complex type of the name unless it is an
// array, else an element whose anonymous type is a structure, else a nested structure.
StructureCandidate Resolve(const SchemaSet& schemas, const SchemaRecord& schema, std::u16string name) {
  if (const ComplexTypeDecl* type = schema.FindComplexType(name)) {
    const bool array = ComplexTypeBase(*type).localName == kArrayTypeName;
    return StructureCandidate{std::move(name), type, !array, !array};
  }
  if (const SchemaElementDecl* element = schema.FindElement(name)) {
    const ElementShapeResult shape = ElementShape(*element);
    const ComplexTypeDecl* type =
        element->anonymousComplexTypes.empty() ? nullptr : element->anonymousComplexTypes.front().get();
    return StructureCandidate{std::move(name), type, shape.isStruct && !shape.isArray && type != nullptr,
                              shape.isStruct};
  }
  if (const ComplexTypeDecl* nested = FindStructure(schemas, {schema.targetNamespace, name})) {
    return StructureCandidate{std::move(name), nested, true, true};
  }
  return StructureCandidate{std::move(name)};
}

}  // namespace

std::size_t GenerationContext::NameKeyHash::operator()(const NameKey& key) const {
  const std::u16string_view namespaceUri = key.namespaceUri;
  const std::size_t tail = std::min(namespaceUri.size(), kNamespaceUnitsHashed);
  const std::size_t hash = HashUnits(namespaceUri.substr(namespaceUri.size() - tail),
                                     HashUnits(key.localName, 0xCBF29CE484222325u) ^ namespaceUri.size());
  return hash;
}

bool GenerationContext::NameKeyEqual::operator()(const NameKey& a, const NameKey& b) const {
  return SameUnits(a.localName, b.localName) && SameUnits(a.namespaceUri, b.namespaceUri);
}

GenerationContext::GenerationContext(const WsdlDefinitions& definitions)
    : definitions_(definitions), schemas_(SchemasOf(definitions)) {}

GenerationContext::~GenerationContext() = default;

GeneratedType& GenerationContext::Type(std::u16string_view namespaceUri, std::u16string_view localName) {
  if (const auto found = types_.find(NameKey{namespaceUri, localName}); found != types_.end()) return *found->second;
  auto type = std::make_unique<GeneratedType>();
  type->name = QualifiedName{std::u16string(namespaceUri), std::u16string(localName)};
  GeneratedType& entry = *type;
  types_.emplace(NameKey{entry.name.namespaceUri, entry.name.localName}, std::move(type));
  return entry;
}

std::u16string_view GenerationContext::NormalizedNamespace(std::u16string_view namespaceUri) {
  // Members mostly name types of a few namespaces: the last answers are kept.
  NormalizedNamespaceEntry* entry = nullptr;
  for (NormalizedNamespaceEntry& recent : recentNamespaces_) {
    if (recent.used && SameUnits(namespaceUri, recent.given)) entry = &recent;
  }
  if (entry == nullptr) {
    entry = &recentNamespaces_[nextRecentNamespace_];
    nextRecentNamespace_ = (nextRecentNamespace_ + 1) % recentNamespaces_.size();
    entry->given.assign(namespaceUri);
    entry->used = true;
    entry->schema = nullptr;
    if (!ns::IsXsd(namespaceUri) && !ns::IsSoapGroup(namespaceUri) && namespaceUri != ns::kWsdl &&
        namespaceUri != ns::kShapeNamespace) {
      entry->schema = schemas_.FindSchema(namespaceUri);
    }
  }
  return entry->schema == nullptr ? namespaceUri : std::u16string_view(entry->schema->targetNamespace);
}

const HostTypeShape& GenerationContext::HostShape(GeneratedType& type) {
  if (!type.host) type.host = HostTypeShapeOf(definitions_, type.name);
  return *type.host;
}

const GeneratedType& GenerationContext::Described(GeneratedType& type) {
  if (type.description) return type;
  const UnwrappedType reduced = UnwrapElementOrFail(schemas_, type.name);
  Literal description;
  description.Append(PrefixIn(Prefixes(), reduced.type.namespaceUri)).Append(u':').Append(reduced.type.localName);
  // ClassifiesAsArray, through the complex base the generation keeps.
  const TypeLookup& kind = ComplexBase(type);
  const bool array = kind.found && kind.type.localName == kArrayTypeName;
  if (array) description.Append(ArrayAnnotation(definitions_, Prefixes(), type.name));
  type.describedAsArray = array;
  type.description = std::move(description);
  return type;
}

const TypeLookup& GenerationContext::ComplexBase(GeneratedType& type) {
  if (!type.complexBase) type.complexBase = ComplexBaseTypeOf(schemas_, type.name);
  return *type.complexBase;
}

bool GenerationContext::IsEmptyComplex(GeneratedType& type) {
  if (!type.emptyComplexType) type.emptyComplexType = IsEmptyComplexType(schemas_, type.name);
  return *type.emptyComplexType;
}

const std::u16string& GenerationContext::Alias(GeneratedType& type, bool isArray) {
  std::optional<std::u16string>& alias = type.alias[isArray ? 1 : 0];
  if (!alias) alias = AliasType(definitions_, Prefixes(), type.name, isArray);
  return *alias;
}

const ComplexTypeDecl* GenerationContext::ComplexTypeNamed(std::u16string_view namespaceUri,
                                                           std::u16string_view localName) {
  GeneratedType& type = Type(namespaceUri, localName);
  if (!type.complexType) type.complexType = ResolveGlobal(schemas_, type.name, kComplexTypeOnly).complexType;
  return *type.complexType;
}

bool GenerationContext::DerivationChainWithinLimit(const ComplexTypeDecl& complexType) {
  // Chains are short: a list holds the types met.
  std::vector<const ComplexTypeDecl*> visited{&complexType};
  for (const ComplexTypeDecl* type = &complexType;;) {
    const QualifiedNameView base = DerivationBase(*type);
    if (base.localName.empty() || ns::IsXsd(base.namespaceUri) || ns::IsSoapGroup(base.namespaceUri)) return true;
    type = ComplexTypeNamed(base.namespaceUri, base.localName);
    if (type == nullptr || std::find(visited.begin(), visited.end(), type) != visited.end()) return true;
    if (visited.size() == kMaxTypeChainLinks) return false;
    visited.push_back(type);
  }
}

const std::vector<StructureCandidate>& GenerationContext::Structures(const SchemaRecord& schema) {
  const auto [entry, added] = structures_.try_emplace(&schema);
  if (added) {
    for (std::u16string& name : StructureTypeNames(schema)) {
      entry->second.push_back(Resolve(schemas_, schema, std::move(name)));
    }
  }
  return entry->second;
}

const std::vector<MemberEntry>& GenerationContext::Members(const ComplexTypeDecl& complexType,
                                                           std::u16string_view parentName) {
  MemberLists& lists = members_[&complexType];
  for (const auto& [parent, members] : lists) {
    if (parent == parentName) return members;
  }
  std::vector<MemberEntry> members;
  MemberCollector(*this, parentName, members).Collect(complexType);
  lists.emplace_back(std::u16string(parentName), std::move(members));
  return lists.back().second;
}

}  // namespace kx::codegen
