// Structure sources, and the enumeration and structure metadata lines of the proxy.
#include "codegen/structure_writer.h"

#include <unordered_set>
#include <utility>

#include "base/fault.h"
#include "base/limits.h"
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

class MemberCollector {
 public:
  MemberCollector(const WsdlDefinitions& definitions, std::u16string_view parentName,
                  std::vector<StructureMember>& members)
      : schemas_(SchemasOf(definitions)), parentName_(parentName), members_(members) {}

  // The members of an extension chain are those of its end, then each extension's own
  // from the base up. The chain is gathered first, so its length is known before any
  // member is made: every structure of a chain repeats its bases' members, and a long
  // chain would make output that grows with the square of its length.
  void Collect(const ComplexTypeDecl& type) {
    if (!DerivationChainWithinLimit(schemas_, type)) RaiseComplexTypeNotDefined(parentName_);
    if (!type.content.IsExtension()) {
      AddParticles(type.group, type.attributes);
      return;
    }
    const std::vector<const ComplexTypeDecl*> chain = ExtensionChain(type);
    const ContentDerivation& last = chain.back()->content.extension;
    if (IsBuiltInBase(last)) {
      members_.push_back(StructureMember{u"value", QualifiedName{last.baseNamespace, last.baseName}, false});
    } else if (const ComplexTypeDecl* base = BaseOf(last); base != nullptr && !base->content.IsExtension()) {
      AddParticles(base->group, base->attributes);
    }
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
      const ContentDerivation& extension = (*link)->content.extension;
      AddParticles(extension.group, extension.attributes);
    }
  }

 private:
  // A built-in base: one with a host type (anyType and the like have none).
  static bool IsBuiltInBase(const ContentDerivation& extension) {
    return ns::IsXsd(extension.baseNamespace) && HostTypeOf(extension.baseName) != nullptr;
  }

  const ComplexTypeDecl* BaseOf(const ContentDerivation& extension) const {
    return ResolveGlobal(schemas_, {extension.baseNamespace, extension.baseName}, kComplexTypeOnly).complexType;
  }

  // The extending types from `type` down to the last one whose base does not extend (or
  // extends a type already in the chain, which adds nothing more). Longer than
  // kMaxTypeChainLinks, it fails before any member is made.
  std::vector<const ComplexTypeDecl*> ExtensionChain(const ComplexTypeDecl& type) const {
    std::vector<const ComplexTypeDecl*> chain{&type};
    std::unordered_set<const ComplexTypeDecl*> expanded{&type};
    for (;;) {
      const ContentDerivation& extension = chain.back()->content.extension;
      if (IsBuiltInBase(extension)) return chain;
      const ComplexTypeDecl* base = BaseOf(extension);
      if (base == nullptr || !base->content.IsExtension() || expanded.count(base) != 0) return chain;
      if (chain.size() == kMaxTypeChainLinks) RaiseComplexTypeNotDefined(parentName_);
      chain.push_back(base);
      expanded.insert(base);
    }
  }

  void AddParticles(const ModelGroup& group, const std::vector<std::unique_ptr<AttributeDecl>>& attributes) {
    for (const LocalElementDecl* element : group.FlattenElements()) {
      QualifiedName type = LocalElementType(*element, parentName_);
      type.namespaceUri = NormalizeNamespace(schemas_, type.namespaceUri);
      const bool repeated = IsUnbounded(element->maxOccurs) || LocalElementShape(*element).isArray;
      members_.push_back(StructureMember{element->name, std::move(type), repeated});
    }
    for (const AnyDecl* any : group.FlattenAnys()) {
      members_.push_back(StructureMember{std::u16string(AnyMemberName(*any)),
                                         QualifiedName{std::u16string(ns::kXsd2001), u"string"},
                                         IsUnbounded(any->maxOccurs)});
    }
    for (const auto& attribute : attributes) {
      members_.push_back(StructureMember{attribute->name, AttributeType(*attribute, parentName_), false});
    }
  }

  const SchemaSet& schemas_;
  std::u16string_view parentName_;
  std::vector<StructureMember>& members_;
};

// How a structure candidate of a schema resolves.
struct Candidate {
  const ComplexTypeDecl* type = nullptr;  // null: a structure without members
  bool write = false;                     // a structure source is written
  bool describe = false;                  // metadata lines are written
};

Candidate Resolve(const SchemaSet& schemas, const SchemaRecord& schema, const std::u16string& name) {
  if (const ComplexTypeDecl* type = schema.FindComplexType(name)) {
    const bool array = ComplexTypeBase(*type).localName == kArrayTypeName;
    return Candidate{type, !array, !array};
  }
  if (const SchemaElementDecl* element = schema.FindElement(name)) {
    const ElementShapeResult shape = ElementShape(*element);
    const ComplexTypeDecl* type =
        element->anonymousComplexTypes.empty() ? nullptr : element->anonymousComplexTypes.front().get();
    return Candidate{type, shape.isStruct && !shape.isArray && type != nullptr, shape.isStruct};
  }
  if (const ComplexTypeDecl* nested = FindStructure(schemas, {schema.targetNamespace, name})) {
    return Candidate{nested, true, true};
  }
  return {};
}

// P "__" N, the prefix and the name checked for use outside literals.
std::u16string StructureName(const std::u16string& prefix, const std::u16string& name) {
  CheckBareName(prefix);
  CheckBareName(name);
  return std::u16string(prefix).append(kNestedSeparator).append(name);
}

// The member as the metadata string describes it: its XML type with array notations,
// a blank and its name.
void AppendMemberDescription(const WsdlDefinitions& definitions, const StructureMember& member, Literal& text) {
  const SchemaSet& schemas = SchemasOf(definitions);
  const UriPrefixMap& prefixes = definitions.PrefixesByUri();
  const UnwrappedType reduced = UnwrapElementOrFail(schemas, member.type);
  text.Append(PrefixIn(prefixes, reduced.type.namespaceUri)).Append(u":").Append(reduced.type.localName);
  if (ClassifiesAsArray(schemas, member.type)) {
    text.Append(ArrayAnnotation(definitions, prefixes, member.type));
  } else if (member.repeated) {
    text.Append(u"[XMLElementName]");
  }
  text.Append(u" ").Append(member.name);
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
Literal StructureDescription(const WsdlDefinitions& definitions, const SchemaRecord& schema,
                             const std::u16string& prefix, const std::u16string& name, const Candidate& candidate) {
  Literal description(name);
  description.Append(u"(");
  if (candidate.type != nullptr) {
    bool first = true;
    for (const StructureMember& member : StructureMembers(definitions, *candidate.type, name)) {
      if (!first) description.Append(u",");
      first = false;
      AppendMemberDescription(definitions, member, description);
    }
  }
  const bool qualified = schema.elementFormDefault == u"qualified";
  description.Append(u")@").Append(prefix).Append(qualified ? u"#YES_QUALIFIED" : u"#NO_QUALIFIED");
  return description;
}

}  // namespace

std::vector<StructureMember> StructureMembers(const WsdlDefinitions& definitions, const ComplexTypeDecl& complexType,
                                              std::u16string_view parentName) {
  std::vector<StructureMember> members;
  MemberCollector(definitions, parentName, members).Collect(complexType);
  return members;
}

std::u16string WriteStructure(const WsdlDefinitions& definitions, const ComplexTypeDecl& complexType,
                              std::u16string_view structureName, std::u16string_view parentName) {
  std::u16string name(structureName);
  FlattenSeparators(name);
  CheckBareName(name);
  SourceText source;
  source.Line(kExportHeader, name, kStructureSuffix);
  source.Line(u"global type ", name, u" from structure");
  {
    const SourceText::IndentedBlock members(source);
    for (const StructureMember& member : StructureMembers(definitions, complexType, parentName)) {
      std::u16string declaration = HostDeclaration(definitions, member.type, member.name, false);
      if (member.repeated) declaration.append(u"[]");
      source.Line(CheckDeclaration(declaration));
    }
  }
  source.Line(u"end type");
  return source.Take();
}

std::vector<std::u16string> GenerateStructureSources(WsdlDefinitions& definitions) {
  BuildTypePrefixMap(definitions);
  const SchemaSet& schemas = SchemasOf(definitions);
  std::vector<std::u16string> sources;
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(definitions.PrefixesByUri(), schema->targetNamespace);
    for (const std::u16string& name : StructureTypeNames(*schema)) {
      const Candidate candidate = Resolve(schemas, *schema, name);
      if (!candidate.write) continue;
      // The document's names are checked before the separators of the composed name are
      // flattened, so that a '/' in a name fails here as it does in the proxy.
      sources.push_back(WriteStructure(definitions, *candidate.type, StructureName(prefix, name), name));
    }
  }
  return sources;
}

void WriteEnumerationLines(const WsdlDefinitions& definitions, SourceText& text) {
  const SchemaSet& schemas = SchemasOf(definitions);
  const UriPrefixMap& prefixes = definitions.PrefixesByUri();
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

void WriteStructureLines(const WsdlDefinitions& definitions, SourceText& text) {
  const SchemaSet& schemas = SchemasOf(definitions);
  const UriPrefixMap& prefixes = definitions.PrefixesByUri();
  for (const auto& [namespaceUri, schema] : schemas.schemas) {
    const std::u16string& prefix = PrefixIn(prefixes, schema->targetNamespace);
    for (const std::u16string& name : StructureTypeNames(*schema)) {
      const Candidate candidate = Resolve(schemas, *schema, name);
      if (!candidate.describe) continue;
      // The document's names are checked before the separators of the composed name are
      // flattened, as for the structure sources.
      std::u16string structure = StructureName(prefix, name);
      FlattenSeparators(structure);
      const Literal description = StructureDescription(definitions, *schema, prefix, name, candidate);
      text.StringVariable(u"__" + structure, description);
      text.Line(structure, u" i__", structure);
    }
  }
}

}  // namespace kx::codegen
