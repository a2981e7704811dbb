// Structure sources, and the enumeration and structure metadata lines of the proxy.
#include "codegen/structure_writer.h"

#include <span>
#include <string>
#include <utility>

#include "base/fault.h"
#include "base/limits.h"
#include "codegen/generation_context.h"
#include "codegen/host_types.h"
#include "codegen/identifier_rules.h"
#include "codegen/prototype_builder.h"
#include "codegen/writer_support.h"
#include "schema/global_declaration.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "xml/namespaces.h"

namespace kx::codegen {

namespace {

// After the declaration of a member that repeats.
constexpr std::u16string_view kRepeatedSuffix = u"[]";

// P "__" N into the buffer, the prefix and the name checked for use outside literals.
void ComposeStructureName(const std::u16string& prefix, std::u16string_view name, std::u16string& structure) {
  CheckBareName(prefix);
  if (!IsBareName(name)) RaiseUnsupportedName(name);
  structure.assign(prefix).append(kNestedSeparator).append(name);
}

// What the structure sources of one generation are written with: the buffers serve every
// structure, so that writing one allocates nothing once they have grown.
struct StructureBuffers {
  std::u16string structureName;
  std::u16string declaration;
  SourceText source;
};

// The name of the first member for which write raises a fault; empty when none does.
// Called while a fault passes, to name the member it came from: what failed is worked
// out again, and fails again, since nothing that failed was kept.
template <class Write>
std::u16string FirstFailing(std::span<const MemberEntry> members, Write&& write) {
  for (const MemberEntry& member : members) {
    try {
      write(member);
    } catch (const ZRWebServicesDescFault&) {
      return std::u16string(member.name);
    }
  }
  return {};
}

// The member as the metadata string describes it: its XML type with array notations,
// a blank and its name.
void AppendMemberDescription(GenerationContext& context, const MemberEntry& member, Literal& text) {
  const GeneratedType& type = context.Described(*member.type);
  text.Append(*type.description);
  if (!type.describedAsArray && member.repeated) text.Append(u"[XMLElementName]");
  text.Append(u' ');
  if (member.plainName) {
    text.AppendPlain(member.name);
  } else {
    text.Append(member.name);
  }
}

// "kind=enumeration,base=P:B,value=(...)": each value quoted when the base is one of the
// quoted kinds.
Literal EnumerationDescription(const SchemaSet& schemas, const UriPrefixMap& prefixes,
                               const SimpleRestriction& restriction) {
  const UnwrappedType base =
      UnwrapElementOrFail(schemas, QualifiedName{restriction.baseNamespace, restriction.baseName});
  Literal description(u"kind=enumeration,base=");
  description.Append(PrefixIn(prefixes, restriction.baseNamespace)).Append(u":").Append(base.type.localName);
  description.Append(u",value=(");
  const bool quoted = SimpleRestriction::IsEnumerationBase(restriction.baseName);
  bool first = true;
  for (const auto& facet : restriction.enumerations) {
    if (!first) description.Append(u",");
    first = false;
    if (quoted) {
      description.AppendSingleQuoted(facet->value);
    } else {
      description.Append(facet->value);
    }
  }
  description.Append(u")");
  return description;
}

// "N(member,...)@P#YES_QUALIFIED": the structure's name, its members, the prefix of its
// schema and whether that schema qualifies its elements.
void DescribeStructure(GenerationContext& context, const SchemaRecord& schema, const std::u16string& prefix,
                       std::u16string_view name, const StructureCandidate& candidate, Literal& description) {
  description.Append(name).Append(u'(');
  if (candidate.type != nullptr) {
    bool first = true;
    for (const MemberEntry& member : context.Members(candidate)) {
      if (!first) description.Append(u',');
      first = false;
      AppendMemberDescription(context, member, description);
    }
  }
  const bool qualified = schema.elementFormDefault == u"qualified";
  description.Append(u")@").Append(prefix).Append(qualified ? u"#YES_QUALIFIED" : u"#NO_QUALIFIED");
}

// The composed name of a structure source with its separators flattened, checked again;
// before its members are collected, whose faults come after those of the name.
void FlattenStructureName(std::u16string& name) {
  FlattenSeparators(name);
  CheckBareName(name);
}

// The structure source of a complex type with these members into buffers.source, emptied
// first; see WriteStructure. Its name is buffers.structureName, flattened already.
void WriteStructureSource(GenerationContext& context, std::span<const MemberEntry> members, StructureBuffers& buffers) {
  const std::u16string& name = buffers.structureName;
  SourceText& source = buffers.source;
  std::u16string& declaration = buffers.declaration;
  source.Clear();
  source.Line(kExportHeader, name, kStructureSuffix);
  source.Line(u"global type ", name, u" from structure");
  {
    const SourceText::IndentedBlock block(source);
    for (const MemberEntry& member : members) {
      const HostTypeShape& shape = context.HostShape(*member.type);
      if (member.plainName) {
        // The head was checked when the shape was made, and the name is plain: nothing
        // in the declaration can end a literal or a line. The parts go straight into the
        // source.
        const PlainDeclarationParts parts = PlainHostDeclaration(shape, member.name, false);
        source.Line(parts.head, parts.prefix, member.name, parts.suffix,
                    member.repeated ? kRepeatedSuffix : std::u16string_view());
        continue;
      }
      declaration.clear();
      AppendHostDeclaration(declaration, shape, member.name, false);
      if (member.repeated) declaration.append(kRepeatedSuffix);
      CheckDeclaration(declaration);
      source.Line(declaration);
    }
  }
  source.Line(u"end type");
}

// Keeps each text it is given whole, in order.
class CollectingSink final : public TextSink {
 public:
  explicit CollectingSink(std::vector<std::u16string>& texts) : texts_(texts) {}
  void Lines(std::u16string_view lines) override { current_.append(lines); }
  void EndText() override {
    texts_.push_back(std::move(current_));
    current_.clear();
  }

 private:
  std::vector<std::u16string>& texts_;
  std::u16string current_;
};

// The name a structure or an enumeration is known by when it is left out or named in a
// fault: prefix "__" name with separators flattened, as host declarations name it.
std::u16string ItemKey(const std::u16string& prefix, std::u16string_view name) {
  std::u16string key = std::u16string(prefix).append(kNestedSeparator).append(name);
  FlattenSeparators(key);
  return key;
}

// Whether the generation leaves the structure or enumeration out from the start; asked
// only when it leaves some type out.
bool IsLeftOut(GenerationContext& context, const std::u16string& prefix, std::u16string_view name) {
  return context.IsTypeLeftOut(ItemKey(prefix, name));
}

// Called while a fault of one structure or enumeration passes: when the generation
// leaves out what it cannot declare, leaves it out and returns true; otherwise names it
// in the generation's place and returns false, for the caller to let the fault pass.
bool LeaveOutOrPlace(GenerationContext& context, LeftOutItem::Kind kind, const std::u16string& prefix,
                     std::u16string_view name, const ZRWebServicesDescFault& fault) {
  if (context.LeavingOut()) {
    context.LeaveOut(kind, ItemKey(prefix, name), fault.Code(), fault.Message());
    return true;
  }
  FaultPlace& place = context.Place();
  (kind == LeftOutItem::Kind::Enumeration ? place.enumeration : place.structure) = ItemKey(prefix, name);
  return false;
}

// When some type is left out: raises the fault of CheckNotLeftOut for the first member
// whose type is a structure left out, naming the member. Asked apart from writing the
// members, so that a generation that leaves nothing out does not pay for it per member.
void CheckMembersNotLeftOut(GenerationContext& context, std::span<const MemberEntry> members) {
  for (const MemberEntry& member : members) {
    try {
      context.CheckNotLeftOut(context.HostShape(*member.type));
    } catch (const ZRWebServicesDescFault&) {
      context.Place().member = member.name;
      throw;
    }
  }
}

}  // namespace

std::vector<StructureMember> StructureMembers(const WsdlDefinitions& definitions, const ComplexTypeDecl& complexType,
                                              std::u16string_view parentName) {
  GenerationContext context(definitions);
  std::vector<StructureMember> members;
  for (const MemberEntry& member : context.Members(complexType, parentName)) {
    members.push_back(StructureMember{std::u16string(member.name), member.type->name, member.repeated});
  }
  return members;
}

std::u16string WriteStructure(const WsdlDefinitions& definitions, const ComplexTypeDecl& complexType,
                              std::u16string_view structureName, std::u16string_view parentName) {
  GenerationContext context(definitions);
  StructureBuffers buffers;
  buffers.structureName.assign(structureName);
  FlattenStructureName(buffers.structureName);
  WriteStructureSource(context, context.Members(complexType, parentName), buffers);
  return buffers.source.Take();
}

std::vector<std::u16string> GenerateStructureSources(WsdlDefinitions& definitions) {
  BuildTypePrefixMap(definitions);
  GenerationContext context(definitions);
  return GenerateStructureSources(context);
}

std::vector<std::u16string> GenerateStructureSources(GenerationContext& context) {
  std::vector<std::u16string> sources;
  CollectingSink sink(sources);
  GenerateStructureSources(context, sink);
  return sources;
}

void GenerateStructureSources(GenerationContext& context, TextSink& sink) {
  const SchemaSet& schemas = context.Schemas();
  StructureBuffers buffers;
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(context.Prefixes(), schema->targetNamespace);
    for (const StructureCandidate& candidate : context.Structures(*schema)) {
      if (!candidate.write) continue;
      if (context.AnyTypeLeftOut() && IsLeftOut(context, prefix, candidate.name)) continue;
      std::span<const MemberEntry> members;
      try {
        // The document's names are checked before the separators of the composed name
        // are flattened, so that a '/' in a name fails here as it does in the proxy.
        ComposeStructureName(prefix, candidate.name, buffers.structureName);
        FlattenStructureName(buffers.structureName);
        members = context.Members(candidate);
        if (context.AnyTypeLeftOut()) CheckMembersNotLeftOut(context, members);
        WriteStructureSource(context, members, buffers);
      } catch (const ZRWebServicesDescFault& fault) {
        // The member is found again rather than tracked, so that writing does nothing
        // more per member; none when the fault came before the members.
        if (context.Place().member.empty()) {
          context.Place().member = FirstFailing(members, [&](const MemberEntry& member) {
            std::u16string scratch;
            AppendHostDeclaration(scratch, context.HostShape(*member.type), member.name, false);
            CheckDeclaration(scratch);
          });
        }
        if (!LeaveOutOrPlace(context, LeftOutItem::Kind::Structure, prefix, candidate.name, fault)) throw;
        continue;
      }
      sink.Lines(buffers.source.View());
      sink.EndText();
    }
  }
}

void WriteEnumerationLines(GenerationContext& context, SourceText& text) {
  const SchemaSet& schemas = context.Schemas();
  const UriPrefixMap& prefixes = context.Prefixes();
  std::u16string structure;
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(prefixes, schema->targetNamespace);
    for (const std::u16string& name : schema->EnumerationTypeNames()) {
      if (context.AnyTypeLeftOut() && IsLeftOut(context, prefix, name)) continue;
      try {
        const SimpleTypeDecl* simpleType = schema->FindSimpleType(name);
        if (simpleType == nullptr || !simpleType->IsEnumeration()) {
          throw ZRWebServicesDescFault(
              std::u16string(kUnsupportedDataType),
              FormatMessage(u"The type of simpleType structure, '%s', is not supported. Only enumeration is supported",
                            name));
        }
        // The base is looked up before the names are checked: its fault comes first.
        const Literal description = EnumerationDescription(schemas, prefixes, simpleType->restriction);
        ComposeStructureName(prefix, name, structure);
        text.StringVariable(u"__" + structure, description);
      } catch (const ZRWebServicesDescFault& fault) {
        if (!LeaveOutOrPlace(context, LeftOutItem::Kind::Enumeration, prefix, name, fault)) throw;
      }
    }
  }
}

void WriteStructureLines(GenerationContext& context, SourceText& text) {
  const SchemaSet& schemas = context.Schemas();
  Literal description;
  std::u16string structure;
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(context.Prefixes(), schema->targetNamespace);
    for (const StructureCandidate& candidate : context.Structures(*schema)) {
      if (!candidate.describe) continue;
      const std::u16string_view name = candidate.name;
      if (context.AnyTypeLeftOut() && IsLeftOut(context, prefix, name)) continue;
      try {
        // The document's names are checked before the separators of the composed name
        // are flattened, as for the structure sources.
        ComposeStructureName(prefix, name, structure);
        FlattenSeparators(structure);
        description.Clear();
        DescribeStructure(context, *schema, prefix, name, candidate, description);
      } catch (const ZRWebServicesDescFault& fault) {
        // Describing a member can fail only in working out its type's description; the
        // member is found again rather than tracked. None when the members were not
        // collected (the fault was theirs, or came before).
        if (candidate.type != nullptr && candidate.members) {
          context.Place().member =
              FirstFailing(*candidate.members, [&](const MemberEntry& member) { context.Described(*member.type); });
        }
        if (!LeaveOutOrPlace(context, LeftOutItem::Kind::Structure, prefix, name, fault)) throw;
        continue;
      }
      text.Line(u"string __", structure, u" = ", description);
      text.Line(structure, u" i__", structure);
    }
  }
}

}  // namespace kx::codegen
