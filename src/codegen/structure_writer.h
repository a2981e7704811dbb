// The sources of the host structures, the members a structure is made of, and the
// enumeration and structure metadata lines of the proxy's variables block, which
// describe the same types.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codegen/source_text.h"
#include "schema/complex_type_decl.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/qualified_name.h"

namespace kx::codegen {

class GenerationContext;

// One member of a structure: an element, a wildcard, an attribute, or the "value" of a
// simple content extending a built-in type.
struct StructureMember {
  std::u16string name;
  QualifiedName type;
  bool repeated = false;  // maxOccurs "unbounded", or an element whose shape is an array
};

// The members in the order the structure lists them: for an extension the base's members
// first (those of the whole extension chain), then the extension's own; otherwise the
// type's own elements, wildcards and attributes. parentName names anonymous nested member
// types. A derivation chain longer than kMaxTypeChainLinks raises the "SOAP-ENC:Server"
// fault of a complex type not properly defined, naming parentName, before any member.
std::vector<StructureMember> StructureMembers(const WsdlDefinitions& definitions, const ComplexTypeDecl& complexType,
                                              std::u16string_view parentName);

// "$KXExportHeader$" S ".srs", "global type " S " from structure", one line per member and
// "end type", where S is structureName with separators flattened.
std::u16string WriteStructure(const WsdlDefinitions& definitions, const ComplexTypeDecl& complexType,
                              std::u16string_view structureName, std::u16string_view parentName);

// One structure source per structure of every schema, in generation order.
std::vector<std::u16string> GenerateStructureSources(WsdlDefinitions& definitions);
// The same within a generation that has its type prefixes already.
std::vector<std::u16string> GenerateStructureSources(GenerationContext& context);
// The same, each source handed to the sink whole (Lines once, then EndText) as soon as it
// is written. A fault leaves the sink with the sources before it.
void GenerateStructureSources(GenerationContext& context, TextSink& sink);

// The metadata lines of the proxy's variables block: one string variable per
// enumeration, describing its base and values; one string variable per structure,
// describing its members, and the structure variable it is read into.
void WriteEnumerationLines(GenerationContext& context, SourceText& text);
void WriteStructureLines(GenerationContext& context, SourceText& text);

}  // namespace kx::codegen
