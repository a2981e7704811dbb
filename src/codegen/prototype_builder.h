// The texts of one prototype line: which message parts become parameters, in which
// order and direction, which part becomes the return value, and how each part's XML type
// is described inside the alias text.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "wsdl/wsdl_definitions.h"
#include "xml/qualified_name.h"

namespace kx::codegen {

class GenerationContext;

enum class PartSide { Input, Output };

// One collected part.
struct CollectedPart {
  std::u16string partName;
  std::u16string declaration;  // host declaration; "REF " in front for an output part
  std::u16string aliasType;    // prefix ":" alias type text
  QualifiedName type;          // the part type rule's answer
  bool isArray = false;        // the element-aware classification made it an array
};

// Key (part name, or ordering key) → collected part, in key order.
using ParameterMap = std::map<std::u16string, CollectedPart, std::less<>>;

// The four texts of a prototype, before separators are flattened.
struct Signature {
  std::u16string params;
  std::u16string aliasParams;
  std::u16string returnType;
  std::u16string aliasReturn;
};

// Everything the collection of one operation's parameters reads.
struct OperationContext {
  GenerationContext& generation;
  const WsdlDefinitions& definitions;
  const UriPrefixMap& prefixes;  // the type-prefix map the alias texts use
  const WsdlOperation& operation;
  const WsdlMessage* input;
  const WsdlMessage* output;
};

// The parts of one side, by part name (byOrder false) or by ordering key (byOrder
// true). Input parts whose type is unknown, empty structures and input parts that
// travel both ways are left out. Throws ZRWebServicesDescFault ("SOAP-ENV:Server") for
// an output part without a type; faults of the host declaration pass.
ParameterMap CollectParameters(const OperationContext& context, PartSide side, bool byOrder);

// How the alias text describes a part's type: the prefix of its namespace, ":" and the
// type text with array annotations.
std::u16string AliasType(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                         bool isArray);

// The array annotation of a type that classifies as an array: one "[SoapElementName=...]"
// or "[ElementName=...]" per dimension.
std::u16string ArrayAnnotation(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes,
                               const QualifiedName& arrayType);

// With the operation's parameter order: false when a token names no collected part, or
// when more than one output part is left out of the order.
bool ComposeSignatureWithOrder(const OperationContext& context, const ParameterMap& inputByName,
                               const ParameterMap& outputByName, Signature& signature);

// Without parameter order: the inputs in document order, then the outputs, the return
// part being the first one named "return" that does not travel both ways, else the
// last such part.
Signature ComposeSignatureInDocumentOrder(const OperationContext& context, const ParameterMap& inputByOrder,
                                          const ParameterMap& outputByOrder);

}  // namespace kx::codegen
