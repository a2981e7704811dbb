// The look-ups of one generation, each made once: types by name, their declaration
// shapes and metadata texts, and the members of structures.
#include "codegen/generation_context.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/fault.h"
#include "base/limits.h"
#include "codegen/identifier_rules.h"
#include "codegen/prototype_builder.h"
#include "codegen/writer_support.h"
#include "schema/global_declaration.h"
#include "schema/record_reading.h"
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
      members_.reserve(ParticleCount(type));
      AddParticles(type.group, type.attributes);
      return;
    }
    const std::vector<const ComplexTypeDecl*> chain = ExtensionChain(type);
    const ContentDerivation& last = chain.back()->Content().Extension();
    members_.reserve(MemberCount(chain));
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
  static std::size_t ParticlesOf(const ModelGroup& group, const RecordList<AttributeDecl>& attributes) {
    return group.FlattenElements().size() + group.FlattenAnys().size() + attributes.size();
  }

  // How many members Collect makes of an extension chain, so that the list is reserved
  // once.
  std::size_t MemberCount(const std::vector<const ComplexTypeDecl*>& chain) const {
    std::size_t count = 0;
    const ContentDerivation& last = chain.back()->Content().Extension();
    if (IsBuiltInBase(last)) {
      count = 1;
    } else if (const ComplexTypeDecl* base = BaseOf(last); base != nullptr && !base->Content().IsExtension()) {
      count = ParticlesOf(base->group, base->attributes);
    }
    for (const ComplexTypeDecl* link : chain) {
      const ContentDerivation& extension = link->Content().Extension();
      count += ParticlesOf(extension.group, extension.attributes);
    }
    return count;
  }

  const ComplexTypeDecl* BaseOf(const ContentDerivation& extension) const {
    return context_.ComplexTypeNamed(extension.baseNamespace, extension.baseName);
  }

  // The extending types from `type` down to the last one whose base does not extend (or
  // extends a type already in the chain, which adds nothing more). Longer than
  // kMaxTypeChainLinks, it fails before any member is made.
  std::vector<const ComplexTypeDecl*> ExtensionChain(const ComplexTypeDecl& type) const {
    // Chains are short: the chain itself tells which types it holds.
    std::vector<const ComplexTypeDecl*> chain{&type};
    for (;;) {
      const ContentDerivation& extension = chain.back()->Content().Extension();
      if (IsBuiltInBase(extension)) return chain;
      const ComplexTypeDecl* base = BaseOf(extension);
      if (base == nullptr || !base->Content().IsExtension() ||
          std::find(chain.begin(), chain.end(), base) != chain.end()) {
        return chain;
      }
      if (chain.size() == kMaxTypeChainLinks) RaiseComplexTypeNotDefined(parentName_);
      chain.push_back(base);
    }
  }

  // The type LocalElementType gives with the parent name, its namespace normalised. A
  // reference or a named type is read in place; only an anonymous type is composed.
  GeneratedType& ElementType(const LocalElementDecl& element) {
    if (element.isRef) {
      return context_.TypeInHeldNamespace(context_.NormalizedNamespace(element.GetNamespace()), element.name);
    }
    if (!element.typeName.empty()) {
      return context_.TypeInHeldNamespace(context_.NormalizedHeldNamespace(element.typeNamespace.Text()),
                                          element.typeName);
    }
    const QualifiedName type = LocalElementType(element, parentName_);
    return context_.Type(context_.NormalizedNamespace(type.namespaceUri), type.localName);
  }

  // The type AttributeType gives with the parent name, as it is.
  GeneratedType& AttributeMemberType(const AttributeDecl& attribute) {
    if (attribute.isRef) return context_.Type(attribute.nameNamespace, attribute.name);
    if (!attribute.typeName.empty()) {
      return context_.TypeInHeldNamespace(attribute.typeNamespace.Text(), attribute.typeName);
    }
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

// The first table of types holds this many slots; it doubles as it fills.
constexpr std::size_t kInitialTypeSlots = 256;

// Four units as one number, the first in the lowest bits.
std::uint64_t LoadUnits(const char16_t* units) {
  std::uint64_t packed = 0;
  std::memcpy(&packed, units, sizeof packed);
  return packed;
}

// The last four units of a text as one number; a shorter text whole, read unit by unit.
std::uint64_t LastUnits(std::u16string_view text) {
  if (text.size() >= 4) return LoadUnits(text.data() + text.size() - 4);
  std::uint64_t packed = 0;
  for (std::size_t at = 0; at < text.size(); ++at) packed |= static_cast<std::uint64_t>(text[at]) << (16 * at);
  return packed;
}

// A hash of a type name: its local name whole, and of its namespace the length and the
// last units. A description uses few namespaces, mostly long URIs that differ towards
// their end, and types are told apart by their local names. Units are taken four at a
// time, the last four of the local name overlapping those before when its length is no
// multiple of four.
std::size_t HashName(std::u16string_view namespaceUri, std::u16string_view localName) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = (localName.size() << 16) ^ namespaceUri.size();
  const auto mix = [&hash](std::uint64_t chunk) {
    hash = (hash ^ chunk) * kMultiplier;
    hash ^= hash >> 29;
  };
  for (std::size_t at = 0; at + 4 < localName.size(); at += 4) mix(LoadUnits(localName.data() + at));
  mix(LastUnits(localName));
  mix(LastUnits(namespaceUri));
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// Names are short: below this many units they are compared unit by unit in place rather
// than through a call.
constexpr std::size_t kShortCompareUnits = 16;

bool SameUnits(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  if (a.data() == b.data() || a.empty()) return true;
  if (a.size() >= kShortCompareUnits) return std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
  if (a.size() < 4) {
    for (std::size_t at = 0; at < a.size(); ++at) {
      if (a[at] != b[at]) return false;
    }
    return true;
  }
  // Four units at a time, the last four overlapping those before when the length is no
  // multiple of four.
  for (std::size_t at = 0; at + 4 < a.size(); at += 4) {
    if (LoadUnits(a.data() + at) != LoadUnits(b.data() + at)) return false;
  }
  return LoadUnits(a.data() + a.size() - 4) == LoadUnits(b.data() + b.size() - 4);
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
StructureCandidate ResolveComplexType(std::u16string_view name, const ComplexTypeDecl& type) {
  const bool array = ComplexTypeBaseView(type).localName == kArrayTypeName;
  return StructureCandidate{name, &type, !array, !array};
}

// An element's structure name that names no complex type.
StructureCandidate ResolveElement(std::u16string_view name, const SchemaElementDecl& element) {
  const ElementShapeResult shape = ElementShape(element);
  const ComplexTypeDecl* type =
      element.anonymousComplexTypes.empty() ? nullptr : element.anonymousComplexTypes.front().get();
  return StructureCandidate{name, type, shape.isStruct && !shape.isArray && type != nullptr, shape.isStruct};
}

StructureCandidate Resolve(const SchemaSet& schemas, const SchemaRecord& schema, std::u16string_view name) {
  if (const ComplexTypeDecl* type = schema.FindComplexType(name)) return ResolveComplexType(name, *type);
  if (const SchemaElementDecl* element = schema.FindElement(name)) return ResolveElement(name, *element);
  if (const ComplexTypeDecl* nested = FindStructure(schemas, {schema.targetNamespace, name})) {
    return StructureCandidate{name, nested, true, true};
  }
  return StructureCandidate{name};
}

// Resolves the structure names of one schema as they are listed: first its complex
// types, then its elements, both in the order of their maps, then the nested names. The
// first two are found by walking the maps alongside the list rather than by a look-up
// per name.
class StructureResolver {
 public:
  StructureResolver(const SchemaSet& schemas, const SchemaRecord& schema)
      : schemas_(schemas),
        schema_(schema),
        ownType_(schema.complexTypes.begin()),
        sameNamedType_(schema.complexTypes.begin()),
        element_(schema.elements.begin()) {}

  // The name is a key of the schema's maps when held.
  StructureCandidate Resolve(std::u16string_view name, bool held) {
    const auto& types = schema_.complexTypes;
    if (ownType_ != types.end()) return ResolveComplexType(name, *(ownType_++)->second);
    if (held) {
      const auto& elements = schema_.elements;
      while (element_ != elements.end() && element_->first.data() != name.data()) ++element_;
      if (element_ != elements.end()) {
        // The names rise, so the complex type of the same name, if any, is ahead.
        while (sameNamedType_ != types.end() && types.key_comp()(sameNamedType_->first, name)) ++sameNamedType_;
        if (sameNamedType_ != types.end() && sameNamedType_->first == name) {
          return ResolveComplexType(name, *sameNamedType_->second);
        }
        return ResolveElement(name, *element_->second);
      }
    }
    return codegen::Resolve(schemas_, schema_, name);
  }

 private:
  using TypeCursor = RecordMap<ComplexTypeDecl>::const_iterator;
  const SchemaSet& schemas_;
  const SchemaRecord& schema_;
  TypeCursor ownType_;
  TypeCursor sameNamedType_;
  RecordMap<SchemaElementDecl>::const_iterator element_;
};

// The members of a block; a longer list gets a block of its own.
constexpr std::size_t kMemberBlockEntries = 4096;

}  // namespace

GenerationContext::GenerationContext(const WsdlDefinitions& definitions)
    : definitions_(definitions), schemas_(SchemasOf(definitions)) {}

GenerationContext::~GenerationContext() = default;

GeneratedType& GenerationContext::Type(std::u16string_view namespaceUri, std::u16string_view localName) {
  return FindType(namespaceUri, localName, false);
}

GeneratedType& GenerationContext::TypeInHeldNamespace(std::u16string_view heldNamespace,
                                                      std::u16string_view localName) {
  return FindType(heldNamespace, localName, true);
}

GeneratedType& GenerationContext::FindType(std::u16string_view namespaceUri, std::u16string_view localName, bool held) {
  const std::size_t hash = HashName(namespaceUri, localName);
  if (typeSlots_.empty()) typeSlots_.resize(kInitialTypeSlots);
  const std::size_t mask = typeSlots_.size() - 1;
  std::size_t at = hash & mask;
  for (; typeSlots_[at].type != nullptr; at = (at + 1) & mask) {
    TypeSlot& slot = typeSlots_[at];
    if (slot.hash != hash || !SameUnits(slot.type->name.localName, localName)) continue;
    const std::u16string& own = slot.type->name.namespaceUri;
    // A held text at the address remembered is the text found equal before: it lives
    // unchanged as long as the context, so no other text can be at that address.
    if (held && slot.heldNamespace == namespaceUri.data() && own.size() == namespaceUri.size()) return *slot.type;
    if (SameUnits(own, namespaceUri)) {
      if (held) slot.heldNamespace = namespaceUri.data();
      return *slot.type;
    }
  }
  GeneratedType& entry = types_.emplace_back();
  entry.name = QualifiedName{std::u16string(namespaceUri), std::u16string(localName)};
  typeSlots_[at] = TypeSlot{hash, &entry, held ? namespaceUri.data() : nullptr};
  if (types_.size() * 2 > typeSlots_.size()) GrowTypeTable();
  return entry;
}

void GenerationContext::GrowTypeTable() {
  std::vector<TypeSlot> slots(typeSlots_.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (const TypeSlot& slot : typeSlots_) {
    if (slot.type == nullptr) continue;
    std::size_t at = slot.hash & mask;
    while (slots[at].type != nullptr) at = (at + 1) & mask;
    slots[at] = slot;
  }
  typeSlots_ = std::move(slots);
}

std::u16string_view GenerationContext::NormalizedNamespace(std::u16string_view namespaceUri) {
  // Members mostly name types of a few namespaces: the last answers are kept.
  NormalizedNamespaceEntry* entry = &recentNamespaces_[lastRecentNamespace_];
  if (!entry->used || !SameUnits(namespaceUri, entry->given)) {
    entry = nullptr;
    for (std::size_t index = 0; index < recentNamespaces_.size(); ++index) {
      NormalizedNamespaceEntry& recent = recentNamespaces_[index];
      if (recent.used && SameUnits(namespaceUri, recent.given)) {
        entry = &recent;
        lastRecentNamespace_ = index;
        break;
      }
    }
  }
  if (entry == nullptr) {
    lastRecentNamespace_ = nextRecentNamespace_;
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

std::u16string_view GenerationContext::NormalizedHeldNamespace(const std::u16string& heldNamespace) {
  for (const HeldNamespaceEntry& entry : heldNamespaces_) {
    if (entry.held == &heldNamespace) return entry.normalized;
  }
  // The answer is a view of the held text or of a schema's target namespace, both of
  // which live as long as the definitions.
  HeldNamespaceEntry& entry = heldNamespaces_[nextHeldNamespace_];
  nextHeldNamespace_ = (nextHeldNamespace_ + 1) % heldNamespaces_.size();
  entry = HeldNamespaceEntry{&heldNamespace, NormalizedNamespace(heldNamespace)};
  return entry.normalized;
}

GeneratedType& GenerationContext::Normalized(GeneratedType& type) {
  if (type.normalized == nullptr)
    type.normalized = &Type(NormalizedNamespace(type.name.namespaceUri), type.name.localName);
  return *type.normalized;
}

const HostTypeShape& GenerationContext::HostShape(GeneratedType& type) {
  if (!type.host) type.host = HostTypeShapeOf(definitions_, type.name, *this);
  return *type.host;
}

const GeneratedType& GenerationContext::Described(GeneratedType& type) {
  if (type.description) return type;
  const UnwrappedType& reduced = Unwrapped(type);
  if (reduced.tooLong) RaiseComplexTypeNotDefined(type.name.localName);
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

const GlobalDeclaration& GenerationContext::Declaration(GeneratedType& type) {
  if (!type.declaration) type.declaration = ResolveGlobal(schemas_, type.name);
  return *type.declaration;
}

const UnwrappedType& GenerationContext::Unwrapped(GeneratedType& type) {
  if (type.unwrapped) return *type.unwrapped;
  // The walk starts from the element of the name (with kComplexTypeOrElement, which
  // finds it exactly when the full lookup does); without one the name stands for itself.
  if (Declaration(type).kind == GlobalKind::Element) {
    type.unwrapped = UnwrapElement(schemas_, type.name);
  } else {
    type.unwrapped = UnwrappedType{type.name};
  }
  return *type.unwrapped;
}

const TypeLookup& GenerationContext::ComplexBase(GeneratedType& type) {
  if (!type.complexBase) type.complexBase = ComplexBaseOfDeclaration(Declaration(type), type.name);
  return *type.complexBase;
}

bool GenerationContext::IsEmptyComplex(GeneratedType& type) {
  if (!type.emptyComplexType) type.emptyComplexType = EmptyComplexType(type);
  return *type.emptyComplexType;
}

bool GenerationContext::EmptyComplexType(GeneratedType& type) {
  const QualifiedName& name = type.name;
  if (name.localName.empty() || ns::IsXsd(name.namespaceUri)) return false;
  // IsEmptyComplexType matches an element by its local name alone, in the schema the full
  // lookup chooses too: where that lookup found a complex type or an element, this one
  // finds the same, and the declaration kept with the type answers without a look-up.
  const GlobalDeclaration& found = Declaration(type);
  if (found.kind == GlobalKind::ComplexType || found.kind == GlobalKind::Element) return IsEmptyComplexType(found);
  return IsEmptyComplexType(schemas_, name);
}

const std::u16string& GenerationContext::Alias(GeneratedType& type, bool isArray) {
  std::optional<std::u16string>& alias = type.alias[isArray ? 1 : 0];
  if (!alias) alias = AliasType(definitions_, Prefixes(), type.name, isArray, *this);
  return *alias;
}

const UnwrappedType& GenerationContext::Unwrapped(const QualifiedName& type) {
  return Unwrapped(Type(type.namespaceUri, type.localName));
}

const TypeLookup& GenerationContext::ComplexBase(const QualifiedName& type) {
  return ComplexBase(Type(type.namespaceUri, type.localName));
}

bool GenerationContext::IsSimple(const QualifiedName& type) {
  // IsSimpleType looks past elements: behind an element of the name, the schema the
  // full lookup chose is asked for the simple type.
  const GlobalDeclaration& found = Declaration(Type(type.namespaceUri, type.localName));
  switch (found.kind) {
    case GlobalKind::SimpleType: return true;
    case GlobalKind::Element: return found.schema->FindSimpleType(type.localName) != nullptr;
    case GlobalKind::ComplexType:
    case GlobalKind::None: break;
  }
  return false;
}

const ComplexTypeDecl* GenerationContext::ComplexTypeNamed(std::u16string_view namespaceUri,
                                                           std::u16string_view localName) {
  // kComplexTypeOnly chooses the schema as the full lookup does, and a complex type comes
  // first in both.
  return Declaration(TypeInHeldNamespace(namespaceUri, localName)).complexType;
}

bool GenerationContext::DerivationChainWithinLimit(const ComplexTypeDecl& complexType) {
  // Chains are short: a list holds the types met. Every structure asks, so the list is
  // the context's, kept from one call to the next.
  std::vector<const ComplexTypeDecl*>& visited = chainVisited_;
  visited.assign(1, &complexType);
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
  if (!added) return entry->second;
  std::vector<StructureCandidate>& candidates = entry->second;
  candidates.reserve(schema.complexTypes.size() + schema.elements.size());
  StructureResolver resolver(schemas_, schema);
  VisitStructureTypeNames(schema, [&](std::u16string_view name, bool held) {
    if (!held) name = nestedNames_.emplace_back(name);
    candidates.push_back(resolver.Resolve(name, held));
  });
  return candidates;
}

std::span<const MemberEntry> GenerationContext::Members(const ComplexTypeDecl& complexType,
                                                        std::u16string_view parentName) {
  const auto [first, added] = firstMemberList_.try_emplace(&complexType, kNoMemberList);
  std::size_t* link = &first->second;
  for (; *link != kNoMemberList; link = &memberLists_[*link].next) {
    if (memberLists_[*link].parentName == parentName) return memberLists_[*link].members;
  }
  // Collection does not come back here; the buffer is taken all the same, so that a call
  // that did would only allocate its own.
  std::vector<MemberEntry> members = std::move(collecting_);
  members.clear();
  MemberCollector(*this, parentName, members).Collect(complexType);
  for (MemberEntry& member : members) member.plainName = IsPlainName(member.name);
  const std::span<const MemberEntry> kept = KeepMembers(members);
  collecting_ = std::move(members);
  *link = memberLists_.size();
  memberLists_.push_back(MemberList{parentName, kept, kNoMemberList});
  return kept;
}

std::span<const MemberEntry> GenerationContext::KeepMembers(const std::vector<MemberEntry>& members) {
  if (members.empty()) return {};
  if (memberBlockSize_ - memberBlockUsed_ < members.size()) {
    memberBlockSize_ = std::max(kMemberBlockEntries, members.size());
    memberBlocks_.push_back(std::make_unique<MemberEntry[]>(memberBlockSize_));
    memberBlockUsed_ = 0;
  }
  MemberEntry* kept = memberBlocks_.back().get() + memberBlockUsed_;
  std::copy(members.begin(), members.end(), kept);
  memberBlockUsed_ += members.size();
  return {kept, members.size()};
}

std::span<const MemberEntry> GenerationContext::Members(const StructureCandidate& candidate) {
  if (!candidate.members) candidate.members = Members(*candidate.type, candidate.name);
  return *candidate.members;
}

void GenerationContext::LeaveOut(LeftOutItem::Kind kind, std::u16string_view name, std::u16string_view code,
                                 std::u16string_view message) {
  LeftOutItem item{kind, std::u16string(name), std::move(place_), std::u16string(code), std::u16string(message)};
  place_ = FaultPlace{};
  if (report_->leaveOut->Add(std::move(item))) ++report_->addedLeftOut;
}

void GenerationContext::CheckNotLeftOut(const HostTypeShape& shape) {
  if (shape.undefined) return;
  // The head is the host type and a blank; an encoded array's is its item's.
  std::u16string type(std::u16string_view(shape.head).substr(0, shape.head.find(u' ')));
  FlattenSeparators(type);
  if (IsTypeLeftOut(type)) {
    throw ZRWebServicesDescFault(std::u16string(), u"uses structure '" + type + u"', which is left out");
  }
}

}  // namespace kx::codegen
