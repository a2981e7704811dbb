// The parameter texts of a prototype line, collected from the messages of one operation.
#include "codegen/prototype_builder.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "codegen/generation_context.h"
#include "codegen/host_types.h"
#include "codegen/identifier_rules.h"
#include "codegen/writer_support.h"
#include "query/parameters.h"
#include "query/part_rules.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"

namespace kx::codegen {

namespace {

constexpr std::u16string_view kRefPrefix = u"REF ";
constexpr std::u16string_view kInDirection = u"[in] ";
constexpr std::u16string_view kOutDirection = u"[out] ";
constexpr std::u16string_view kInOutDirection = u"[in, out] ";
constexpr std::u16string_view kSeparator = u", ";

// Holds something other than blanks.
bool IsNotBlank(std::u16string_view text) { return text.find_first_not_of(u' ') != std::u16string_view::npos; }

[[noreturn]] void RaiseUndefinedParameter(std::u16string_view key) {
  throw ZRWebServicesDescFault(u"SOAP-ENV:Server",
                               FormatMessage(u"Method parameter: '%s' not properly defined in WSDL file.", key));
}

// The type as written in the part: its type, else its element; empty when neither.
std::optional<QualifiedName> ElementAwareType(const WsdlPart& part) {
  if (!part.DeclaredType().localName.empty()) return part.DeclaredType();
  if (!part.DeclaredElement().localName.empty()) return part.DeclaredElement();
  return std::nullopt;
}

// An array by the element-aware type: it classifies as an array, or it is a wrapper
// element whose member of the part's name repeats.
bool IsArrayPart(GenerationContext& generation, const WsdlPart& part, std::u16string_view partName) {
  const SchemaSet& schemas = generation.Schemas();
  const std::optional<QualifiedName> type = ElementAwareType(part);
  if (!type) return false;
  const TypeLookup& kind = generation.ComplexBase(generation.Type(type->namespaceUri, type->localName));
  if (!kind.found) return false;
  if (kind.type.localName == kArrayTypeName) return true;
  if (kind.type.localName != kStructTypeName) return false;
  const WrapperMemberResult member = WrapperMember(schemas, partName, *type);
  return member.found && member.isArray;
}

// The "[XMLElementName=prefix:name]" suffix.
std::u16string ElementNameSuffix(const UriPrefixMap& prefixes, const QualifiedName& type) {
  std::u16string suffix = u"[XMLElementName=";
  const std::u16string& prefix = PrefixIn(prefixes, type.namespaceUri);
  if (!prefix.empty()) suffix.append(prefix).append(u":");
  suffix.append(type.localName).append(u"]");
  return suffix;
}

// The alias type text and the namespace whose prefix goes in front of it.
QualifiedName AliasTypeText(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                            bool isArray) {
  const SchemaSet& schemas = SchemasOf(definitions);
  const UnwrappedType reduced = UnwrapElementOrFail(schemas, type);
  if (IsBuiltInNamespace(reduced.type.namespaceUri)) {
    QualifiedName text = reduced.type;
    if (isArray) text.localName.append(ElementNameSuffix(prefixes, reduced.type));
    return text;
  }
  const TypeLookup kind = ComplexBaseTypeOf(schemas, type);
  if (!IsSoapOrShape(kind.type.namespaceUri) || kind.type.localName == kStructTypeName) {
    QualifiedName text = type;
    if (isArray) text.localName.append(ElementNameSuffix(prefixes, type));
    return text;
  }
  if (kind.type.localName != kArrayTypeName) return QualifiedName{type.namespaceUri, std::u16string()};
  std::optional<QualifiedName> item = ArrayItemType(schemas, type);
  QualifiedName text = item ? std::move(*item) : QualifiedName{type.namespaceUri, std::u16string()};
  text.localName.append(ArrayAnnotation(definitions, prefixes, type));
  return text;
}

// The host type word of a declaration: the text between its first and second blank.
std::u16string HostTypeWord(std::u16string_view declaration) {
  const std::size_t first = declaration.find(u' ');
  std::u16string_view rest = first == std::u16string_view::npos ? declaration : declaration.substr(first + 1);
  return std::u16string(rest.substr(0, rest.find(u' ')));
}

void AppendParameter(Signature& signature, const CollectedPart& part, std::u16string_view direction,
                     std::u16string_view partName) {
  const bool first = signature.params.empty();
  if (!first) signature.params.append(kSeparator);
  signature.params.append(part.declaration);
  if (!first) signature.aliasParams.append(kSeparator);
  signature.aliasParams.append(direction).append(part.aliasType).append(u" ").append(partName);
}

void SetReturn(const SchemaSet& schemas, Signature& signature, const CollectedPart& part) {
  const bool isArray = ClassifiesAsArray(schemas, part.type) || part.isArray;
  signature.returnType = isArray ? std::u16string(u"any") : HostTypeWord(part.declaration);
  signature.aliasReturn = part.aliasType + u" " + part.partName;
}

}  // namespace

std::u16string ArrayAnnotation(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes,
                               const QualifiedName& arrayType) {
  const SchemaSet& schemas = SchemasOf(definitions);
  const std::optional<std::int32_t> dimensions = ArrayDimensions(schemas, arrayType);
  const std::optional<ArrayItemDefinitionResult> item = ArrayItemDefinition(schemas, arrayType);
  const std::u16string_view label =
      item && item->soapEncoded ? std::u16string_view(u"SoapElementName") : std::u16string_view(u"ElementName");
  const std::u16string& itemPrefix = item ? PrefixIn(prefixes, item->item.namespaceUri) : PrefixIn(prefixes, u"");
  std::u16string_view names = item ? std::u16string_view(item->item.localName) : std::u16string_view();
  std::u16string annotation;
  const std::int32_t count = dimensions.value_or(1);
  for (std::int32_t dimension = 0; dimension < count; ++dimension) {
    std::u16string_view name = names;
    if (const std::size_t comma = names.find(u','); comma != std::u16string_view::npos) {
      name = names.substr(0, comma);
      names = names.substr(comma + 1);
    }
    annotation.append(u"[").append(label).append(u"=");
    if (IsNotBlank(name)) annotation.append(itemPrefix).append(u":");
    annotation.append(name).append(u"]");
  }
  return annotation;
}

std::u16string AliasType(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                         bool isArray) {
  const QualifiedName text = AliasTypeText(definitions, prefixes, type, isArray);
  std::u16string alias = PrefixIn(prefixes, text.namespaceUri);
  alias.append(u":").append(text.localName);
  return alias;
}

ParameterMap CollectParameters(const OperationContext& context, PartSide side, bool byOrder) {
  const SchemaSet& schemas = SchemasOf(context.definitions);
  const WsdlMessage* message = side == PartSide::Input ? context.input : context.output;
  ParameterMap collected;
  if (message == nullptr) return collected;

  auto visit = [&](std::u16string_view key, std::u16string_view partName) {
    const WsdlPart* part = byOrder ? query::FindOrderedPart(*message, key) : query::FindMessagePart(*message, key);
    std::optional<QualifiedName> type;
    if (part != nullptr) type = query::PartRecordType(schemas, *part);
    if (!type) {
      if (side == PartSide::Input) return;
      RaiseUndefinedParameter(key);
    }
    GeneratedType& partType = context.generation.Type(type->namespaceUri, type->localName);
    if (context.generation.IsEmptyComplex(partType)) return;
    if (side == PartSide::Input) {
      const bool inOut = byOrder ? query::OutSideByKey(schemas, context.input, context.output, key)
                                 : query::IsOutputPart(schemas, context.input, context.output, partName);
      if (inOut) return;
    }
    CollectedPart entry;
    entry.partName = std::u16string(partName);
    entry.isArray = IsArrayPart(context.generation, *part, partName);
    GeneratedType& declared =
        context.generation.Type(context.generation.NormalizedNamespace(type->namespaceUri), type->localName);
    CheckBareName(entry.partName);
    std::u16string declaration;
    if (side == PartSide::Output) declaration.append(kRefPrefix);
    AppendHostDeclaration(declaration, context.generation.HostShape(declared), partName, entry.isArray);
    CheckDeclaration(declaration);
    entry.declaration = std::move(declaration);
    entry.aliasType = context.generation.Alias(partType, entry.isArray);
    entry.type = std::move(*type);
    collected.emplace(std::u16string(key), std::move(entry));
  };

  if (byOrder) {
    for (const auto& entry : message->OrderedEntries()) visit(entry->first, query::PartNameOfKey(entry->first));
  } else {
    for (const auto& [name, part] : message->Parts()) visit(name, name);
  }
  return collected;
}

bool ComposeSignatureWithOrder(const OperationContext& context, const ParameterMap& inputByName,
                               const ParameterMap& outputByName, Signature& signature) {
  const SchemaSet& schemas = SchemasOf(context.definitions);
  const ParameterPositions& listed = context.operation.Positions();
  bool hasReturn = false;
  for (const auto& [name, part] : outputByName) {
    if (listed.find(name) != listed.end()) continue;
    if (hasReturn) return false;
    hasReturn = true;
    SetReturn(schemas, signature, part);
  }

  const std::u16string order = context.operation.ParameterOrder() + u" ";
  std::size_t start = 0;
  while (start < order.size()) {
    const std::size_t end = order.find(u' ', start);
    const std::u16string_view token = std::u16string_view(order).substr(start, end - start);
    start = end + 1;
    if (token.empty()) continue;
    if (const auto in = inputByName.find(token); in != inputByName.end()) {
      AppendParameter(signature, in->second, kInDirection, token);
    } else if (const auto out = outputByName.find(token); out != outputByName.end()) {
      const bool inOut = query::IsInputPart(schemas, context.input, context.output, token);
      AppendParameter(signature, out->second, inOut ? kInOutDirection : kOutDirection, token);
    } else {
      return false;
    }
  }
  return true;
}

Signature ComposeSignatureInDocumentOrder(const OperationContext& context, const ParameterMap& inputByOrder,
                                          const ParameterMap& outputByOrder) {
  const SchemaSet& schemas = SchemasOf(context.definitions);
  Signature signature;
  for (const auto& [key, part] : inputByOrder) AppendParameter(signature, part, kInDirection, part.partName);

  // Whether each output travels both ways, asked once per part.
  std::vector<bool> inOut;
  inOut.reserve(outputByOrder.size());
  std::optional<std::size_t> returnIndex;
  bool returnNamed = false;
  for (const auto& [key, part] : outputByOrder) {
    inOut.push_back(query::InSideByKey(schemas, context.input, context.output, key));
    if (inOut.back() || returnNamed) continue;
    returnIndex = inOut.size() - 1;
    returnNamed = part.partName == u"return";
  }

  std::size_t index = 0;
  for (const auto& [key, part] : outputByOrder) {
    if (returnIndex == index) {
      SetReturn(schemas, signature, part);
    } else {
      AppendParameter(signature, part, inOut[index] ? kInOutDirection : kOutDirection, part.partName);
    }
    ++index;
  }
  return signature;
}

}  // namespace kx::codegen
