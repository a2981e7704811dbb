// What one generation works out once and then reads wherever it needs it: each type's
// host declaration shape and metadata text, and each structure's members. Structures
// share their member types, and a structure is both described in the proxy and written
// as a source, so working these out per use would repeat the same look-ups many times.
// A context belongs to one generation call and reads the definitions as they are then;
// nothing of it outlives the call.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codegen/generation_report.h"
#include "codegen/host_types.h"
#include "codegen/source_text.h"
#include "codegen/type_resolver.h"
#include "schema/complex_type_decl.h"
#include "schema/global_declaration.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/qualified_name.h"

namespace kx::codegen {

// A type met in one generation, and what has been worked out about it so far.
struct GeneratedType {
  QualifiedName name;
  std::optional<HostTypeShape> host;
  // The metadata text of a member of the type: the prefix and local name of the type it
  // reduces to, with the array annotation when it is an array; escaped for a literal.
  std::optional<Literal> description;
  bool describedAsArray = false;
  // What ResolveGlobal (every kind) finds for the name; the other lookups of the name
  // that choose the schema the same way are read from it.
  std::optional<GlobalDeclaration> declaration;
  // UnwrapElement, ComplexBaseTypeOf and IsEmptyComplexType of the type.
  std::optional<UnwrappedType> unwrapped;
  std::optional<TypeLookup> complexBase;
  std::optional<bool> emptyComplexType;
  // The entry of the name with its namespace normalised (NormalizeNamespace).
  GeneratedType* normalized = nullptr;
  // AliasType of the type, with isArray false and true.
  std::array<std::optional<std::u16string>, 2> alias;
};

// A member of a structure as a generation keeps it.
struct MemberEntry {
  std::u16string_view name;  // a view into the definitions, or a constant
  GeneratedType* type = nullptr;
  bool repeated = false;   // maxOccurs "unbounded", or an element whose shape is an array
  bool plainName = false;  // IsPlainName(name)
};

// A structure name of a schema (StructureTypeNames) and how it resolves.
struct StructureCandidate {
  // A key of the schema's maps, or a nested name the context keeps.
  std::u16string_view name;
  const ComplexTypeDecl* type = nullptr;  // null: a structure without members
  bool write = false;                     // a structure source is written
  bool describe = false;                  // metadata lines are written
  // Its members once the context has collected them (see GenerationContext::Members):
  // both the metadata lines and the structure source read them.
  mutable std::optional<std::span<const MemberEntry>> members = std::nullopt;
};

// The type questions of host declarations and alias texts are answered from the types'
// entries (see TypeResolver).
class GenerationContext final : public TypeResolver {
 public:
  // The definitions must hold their type prefixes (BuildTypePrefixMap) already; they must
  // not change while the context lives.
  explicit GenerationContext(const WsdlDefinitions& definitions);
  GenerationContext(const GenerationContext&) = delete;
  GenerationContext& operator=(const GenerationContext&) = delete;
  ~GenerationContext() override;

  const WsdlDefinitions& Definitions() const { return definitions_; }
  const SchemaSet& Schemas() const { return schemas_; }
  const UriPrefixMap& Prefixes() const { return definitions_.PrefixesByUri(); }

  // The one entry of a type; the views need not outlive the call.
  GeneratedType& Type(std::u16string_view namespaceUri, std::u16string_view localName);

  // The same for a namespace text that lives as long as the context (one the definitions
  // hold, a schema's target namespace or a constant). Such a text is met again and again
  // under one address, so after its first match it is recognised by that address rather
  // than compared unit by unit.
  GeneratedType& TypeInHeldNamespace(std::u16string_view heldNamespace, std::u16string_view localName);

  // NormalizeNamespace without a copy: a view of the namespace given or of a schema's
  // target namespace.
  std::u16string_view NormalizedNamespace(std::u16string_view namespaceUri);

  // The same for a namespace text the definitions hold, which records of one scope share:
  // after its first time it is answered by the text's address, without comparing units.
  std::u16string_view NormalizedHeldNamespace(const std::u16string& heldNamespace);

  // The entry of the type's name with its namespace normalised, found on first use.
  GeneratedType& Normalized(GeneratedType& type);

  // HostTypeShapeOf the type, worked out on first use; its faults pass.
  const HostTypeShape& HostShape(GeneratedType& type);

  // The type with its description worked out; its faults pass.
  const GeneratedType& Described(GeneratedType& type);

  // ResolveGlobal of the type's name with every kind, worked out on first use.
  const GlobalDeclaration& Declaration(GeneratedType& type);

  // UnwrapElement, ComplexBaseTypeOf, IsEmptyComplexType and AliasType (with the
  // context's prefixes) of the type, each worked out on first use; faults pass.
  const UnwrappedType& Unwrapped(GeneratedType& type);
  const TypeLookup& ComplexBase(GeneratedType& type);
  bool IsEmptyComplex(GeneratedType& type);
  const std::u16string& Alias(GeneratedType& type, bool isArray);

  // TypeResolver, through the entry of each name.
  const UnwrappedType& Unwrapped(const QualifiedName& type) override;
  const TypeLookup& ComplexBase(const QualifiedName& type) override;
  bool IsSimple(const QualifiedName& type) override;

  // The global complex type of a name, as ResolveGlobal finds it with kComplexTypeOnly;
  // null when there is none. Bases are few and every structure that derives from one
  // asks for it, so the answer is kept with the type. The namespace is a text the
  // definitions hold (see TypeInHeldNamespace).
  const ComplexTypeDecl* ComplexTypeNamed(std::u16string_view namespaceUri, std::u16string_view localName);

  // DerivationChainWithinLimit, with the bases found through ComplexTypeNamed.
  bool DerivationChainWithinLimit(const ComplexTypeDecl& complexType);

  // The structure names of the schema, in order, each with how it resolves; listed on
  // first use.
  const std::vector<StructureCandidate>& Structures(const SchemaRecord& schema);

  // The members of a structure (see StructureMembers), collected on first use; faults of
  // the collection pass and leave nothing behind. The list stays where it is for as long
  // as the context lives. The parent name is kept as a view: it must outlive the context.
  std::span<const MemberEntry> Members(const ComplexTypeDecl& complexType, std::u16string_view parentName);

  // The members of a structure candidate of this context that has a type: those of its
  // type under its name, kept with the candidate after the first time.
  std::span<const MemberEntry> Members(const StructureCandidate& candidate);

  // Where the generation was when a fault passed: the writers fill it in as the fault
  // leaves each of them, innermost first, so that nothing is recorded while none does.
  FaultPlace& Place() { return place_; }

  // What the caller is told besides the texts; null leaves nothing out and reports
  // nothing but the place (see GenerationReport). It must outlive the context.
  void SetReport(GenerationReport* report) { report_ = report; }
  GenerationReport* Report() const { return report_; }
  bool LeavingOut() const { return report_ != nullptr && report_->leaveOut != nullptr; }
  bool IsOperationLeftOut(std::u16string_view name) const {
    return LeavingOut() && report_->leaveOut->HasOperation(name);
  }
  bool IsTypeLeftOut(std::u16string_view composedName) const {
    return LeavingOut() && report_->leaveOut->HasType(composedName);
  }
  // Whether any structure or enumeration is left out, so that what uses one must be
  // looked for; false for a generation that leaves nothing out so far, which then costs
  // no more than one that cannot leave anything out.
  bool AnyTypeLeftOut() const { return LeavingOut() && report_->leaveOut->HasTypes(); }

  // Leaves the item out for the reason given, with the place recorded within it; the
  // place is empty again for the next item.
  void LeaveOut(LeftOutItem::Kind kind, std::u16string_view name, std::u16string_view code,
                std::u16string_view message);

  // Raises a fault (with an empty code) when the shape declares a
  // structure that is left out, so that nothing refers to a structure not written.
  void CheckNotLeftOut(const HostTypeShape& shape);

 private:
  // A slot of the type table: the hash of the entry's name and the entry; null when free.
  struct TypeSlot {
    std::size_t hash = 0;
    GeneratedType* type = nullptr;
    // The address of a held text found equal to the entry's namespace; null before one is.
    const char16_t* heldNamespace = nullptr;
  };
  // The members of one complex type under one parent name; `next` is the index of the
  // type's list under another parent name, or kNoMemberList.
  struct MemberList {
    std::u16string_view parentName;
    std::span<const MemberEntry> members;
    std::size_t next;
  };
  static constexpr std::size_t kNoMemberList = static_cast<std::size_t>(-1);

  // The entry of the name; held: the namespace lives as long as the context.
  GeneratedType& FindType(std::u16string_view namespaceUri, std::u16string_view localName, bool held);
  void GrowTypeTable();
  // A copy of the members in the member blocks, where it stays.
  std::span<const MemberEntry> KeepMembers(const std::vector<MemberEntry>& members);
  // IsEmptyComplexType of the type's name, worked out.
  bool EmptyComplexType(GeneratedType& type);

  const WsdlDefinitions& definitions_;
  const SchemaSet& schemas_;
  // Every type met, in a deque so that entries stay where they are.
  std::deque<GeneratedType> types_;
  // The type table, open addressing with linear probing: a power of two slots, at most
  // half of them taken. Every member of every structure looks its type up here, and a
  // table of this kind answers with one hash and mostly one comparison.
  std::vector<TypeSlot> typeSlots_;
  // The namespaces normalised last, each with the schema whose target namespace it
  // becomes (null when it stays as it is); replaced in turn.
  struct NormalizedNamespaceEntry {
    bool used = false;
    std::u16string given;
    const SchemaRecord* schema = nullptr;
  };
  std::array<NormalizedNamespaceEntry, 4> recentNamespaces_;
  std::size_t nextRecentNamespace_ = 0;
  std::size_t lastRecentNamespace_ = 0;  // the entry that answered last, asked first
  // The held namespaces normalised last, by address; replaced in turn.
  struct HeldNamespaceEntry {
    const std::u16string* held = nullptr;
    std::u16string_view normalized;
  };
  std::array<HeldNamespaceEntry, 4> heldNamespaces_;
  std::size_t nextHeldNamespace_ = 0;
  // Every member list, in blocks that never move: the entries hold no memory of their
  // own, so tearing the context down frees a few blocks rather than a list per structure.
  std::vector<std::unique_ptr<MemberEntry[]>> memberBlocks_;
  std::size_t memberBlockUsed_ = 0;
  std::size_t memberBlockSize_ = 0;
  std::vector<MemberList> memberLists_;
  // The first of each complex type's lists in memberLists_.
  std::unordered_map<const ComplexTypeDecl*, std::size_t> firstMemberList_;
  // Where members are collected before they are kept; reused by every structure.
  std::vector<MemberEntry> collecting_;
  std::unordered_map<const SchemaRecord*, std::vector<StructureCandidate>> structures_;
  // The types met along one derivation chain (DerivationChainWithinLimit).
  std::vector<const ComplexTypeDecl*> chainVisited_;
  // The composed (nested) structure names the candidates view; a deque, so that they
  // stay where they are.
  std::deque<std::u16string> nestedNames_;
  FaultPlace place_;
  GenerationReport* report_ = nullptr;
};

}  // namespace kx::codegen
