// Structure sources, and the enumeration and structure metadata lines of the proxy.
#include "codegen/structure_writer.h"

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

// What a structure source holds besides its name and members, and what one member line
// mostly takes, in units: the source is reserved once with room for all of it.
constexpr std::size_t kStructureSourceUnits = 64;
constexpr std::size_t kMemberLineUnits = 40;

// After the declaration of a member that repeats.
constexpr std::u16string_view kRepeatedSuffix = u"[]";

// P "__" N, the prefix and the name checked for use outside literals.
std::u16string StructureName(const std::u16string& prefix, const std::u16string& name) {
  CheckBareName(prefix);
  CheckBareName(name);
  return std::u16string(prefix).append(kNestedSeparator).append(name);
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
                       const std::u16string& name, const StructureCandidate& candidate, Literal& description) {
  description.Append(name).Append(u'(');
  if (candidate.type != nullptr) {
    bool first = true;
    for (const MemberEntry& member : context.Members(*candidate.type, name)) {
      if (!first) description.Append(u',');
      first = false;
      AppendMemberDescription(context, member, description);
    }
  }
  const bool qualified = schema.elementFormDefault == u"qualified";
  description.Append(u")@").Append(prefix).Append(qualified ? u"#YES_QUALIFIED" : u"#NO_QUALIFIED");
}

// The structure source of a complex type; see WriteStructure. The declaration buffer is
// the caller's, so that its memory serves every member.
std::u16string WriteStructureSource(GenerationContext& context, const ComplexTypeDecl& complexType,
                                    std::u16string_view structureName, std::u16string_view parentName,
                                    std::u16string& declaration) {
  std::u16string name(structureName);
  FlattenSeparators(name);
  CheckBareName(name);
  const std::vector<MemberEntry>& members = context.Members(complexType, parentName);
  SourceText source;
  source.Reserve(kStructureSourceUnits + 2 * name.size() + members.size() * kMemberLineUnits);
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
  return source.Take();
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
  std::u16string declaration;
  return WriteStructureSource(context, complexType, structureName, parentName, declaration);
}

std::vector<std::u16string> GenerateStructureSources(WsdlDefinitions& definitions) {
  BuildTypePrefixMap(definitions);
  GenerationContext context(definitions);
  return GenerateStructureSources(context);
}

std::vector<std::u16string> GenerateStructureSources(GenerationContext& context) {
  const SchemaSet& schemas = context.Schemas();
  std::vector<std::u16string> sources;
  std::u16string declaration;
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(context.Prefixes(), schema->targetNamespace);
    for (const StructureCandidate& candidate : context.Structures(*schema)) {
      if (!candidate.write) continue;
      const std::u16string& name = candidate.name;
      // The document's names are checked before the separators of the composed name are
      // flattened, so that a '/' in a name fails here as it does in the proxy.
      sources.push_back(WriteStructureSource(context, *candidate.type, StructureName(prefix, name), name, declaration));
    }
  }
  return sources;
}

void WriteEnumerationLines(GenerationContext& context, SourceText& text) {
  const SchemaSet& schemas = context.Schemas();
  const UriPrefixMap& prefixes = context.Prefixes();
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(prefixes, schema->targetNamespace);
    for (const std::u16string& name : schema->EnumerationTypeNames()) {
      const SimpleTypeDecl* simpleType = schema->FindSimpleType(name);
      if (simpleType == nullptr || !simpleType->IsEnumeration()) {
        throw ZRWebServicesDescFault(
            std::u16string(kUnsupportedDataType),
            FormatMessage(u"The type of simpleType structure, '%s', is not supported. Only enumeration is supported",
                          name));
      }
      // The base is looked up before the names are checked: its fault comes first.
      const Literal description = EnumerationDescription(schemas, prefixes, simpleType->restriction);
      text.StringVariable(u"__" + StructureName(prefix, name), description);
    }
  }
}

void WriteStructureLines(GenerationContext& context, SourceText& text) {
  const SchemaSet& schemas = context.Schemas();
  Literal description;
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(context.Prefixes(), schema->targetNamespace);
    for (const StructureCandidate& candidate : context.Structures(*schema)) {
      if (!candidate.describe) continue;
      const std::u16string& name = candidate.name;
      // The document's names are checked before the separators of the composed name are
      // flattened, as for the structure sources.
      std::u16string structure = StructureName(prefix, name);
      FlattenSeparators(structure);
      description.Clear();
      DescribeStructure(context, *schema, prefix, name, candidate, description);
      text.Line(u"string __", structure, u" = ", description);
      text.Line(structure, u" i__", structure);
    }
  }
}

}  // namespace kx::codegen
