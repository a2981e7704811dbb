// The parameter texts of a prototype line, collected from the messages of one operation.
#include "codegen/prototype_builder.h"

#include <algorithm>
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

// Output parts get "REF " at the front of their host declaration. The direction words go only into
// the alias parameter text, each in front of the part's alias type.
constexpr std::u16string_view kRefPrefix = u"REF ";
constexpr std::u16string_view kInDirection = u"[in] ";
constexpr std::u16string_view kOutDirection = u"[out] ";
constexpr std::u16string_view kInOutDirection = u"[in, out] ";
constexpr std::u16string_view kSeparator = u", ";

// Holds something other than blanks.
bool IsNotBlank(std::u16string_view text) { return text.find_first_not_of(u' ') != std::u16string_view::npos; }

// Raised only for an output part whose type rule has no answer. When listing by order, the key is
// the ordering key's text; otherwise it is the bare part name.
[[noreturn]] void RaiseUndefinedParameter(std::u16string_view key) {
  throw ZRWebServicesDescFault(u"SOAP-ENV:Server",
                               FormatMessage(u"Method parameter: '%s' not properly defined in WSDL file.", key));
}

// The part type rule's answer (PartRecordType) as the generation's entry; null when the
// rule has none.
GeneratedType* RecordType(GenerationContext& generation, const WsdlPart& part) {
  // The part's own type wins when it has a local name; otherwise the type comes from
  // query::ElementPartType for its element.
  const QualifiedName& type = part.Type();
  if (!type.localName.empty()) return &generation.Type(type.namespaceUri, type.localName);
  const std::optional<QualifiedName> element = query::ElementPartType(generation.Schemas(), part.Element());
  return element ? &generation.Type(element->namespaceUri, element->localName) : nullptr;
}

// The type as written in the part: its type, else its element; null when neither.
GeneratedType* WrittenType(GenerationContext& generation, const WsdlPart& part) {
  const QualifiedName& type = part.DeclaredType();
  if (!type.localName.empty()) return &generation.Type(type.namespaceUri, type.localName);
  const QualifiedName& element = part.DeclaredElement();
  if (!element.localName.empty()) return &generation.Type(element.namespaceUri, element.localName);
  return nullptr;
}

// An array by the type as written: it classifies as an array, or it is a wrapper
// element whose member of the part's name repeats.
bool IsArrayPart(GenerationContext& generation, WrapperMembers& wrappers, GeneratedType* written,
                 std::u16string_view partName) {
  // Each test runs only if the one before it passed: no written type, or no complex base found,
  // means not an array. A base named as the array type means an array. Anything other than a
  // structure means not an array, and a structure falls to the wrapper-member lookup.
  if (written == nullptr) return false;
  const TypeLookup& kind = generation.ComplexBase(*written);
  if (!kind.found) return false;
  if (kind.type.localName == kArrayTypeName) return true;
  if (kind.type.localName != kStructTypeName) return false;
  // The element the name resolves to, as WrapperMember finds it.
  const SchemaElementDecl* element = generation.Declaration(*written).element;
  const WrapperMemberResult member = wrappers.Find(element, partName);
  return member.found && member.isArray;
}

// The parameter of that key; null when there is none.
const CollectedPart* FindParameter(const ParameterList& parameters, std::u16string_view key) {
  // This is a binary search, so the list must be sorted by key. Collect sorts its by-name lists
  // for this reason, and only by-name lists are searched here.
  const auto at =
      std::lower_bound(parameters.begin(), parameters.end(), key,
                       [](const Parameter& parameter, std::u16string_view sought) { return parameter.key < sought; });
  return at != parameters.end() && at->key == key ? at->part : nullptr;
}

// Appends the "[XMLElementName=prefix:name]" suffix.
void AppendElementNameSuffix(std::u16string& text, const UriPrefixMap& prefixes, const QualifiedName& type) {
  // For example, prefix "ns1" and local name "Item" give "[XMLElementName=ns1:Item]". With an
  // empty prefix it gives "[XMLElementName=Item]".
  text.append(u"[XMLElementName=");
  const std::u16string& prefix = PrefixIn(prefixes, type.namespaceUri);
  if (!prefix.empty()) text.append(prefix).append(u":");
  text.append(type.localName).append(u"]");
}

// The host type word of a declaration: the text between its first and second blank.
std::u16string HostTypeWord(std::u16string_view declaration) {
  // SetReturn uses this on output declarations, which begin with "REF ". For "REF string name"
  // this gives "string". With no blank at all, the whole text comes back.
  const std::size_t first = declaration.find(u' ');
  std::u16string_view rest = first == std::u16string_view::npos ? declaration : declaration.substr(first + 1);
  return std::u16string(rest.substr(0, rest.find(u' ')));
}

void AppendParameter(Signature& signature, const CollectedPart& part, std::u16string_view direction,
                     std::u16string_view partName) {
  // Both texts get a separator, but the choice is made from params alone.
  const bool first = signature.params.empty();
  if (!first) signature.params.append(kSeparator);
  signature.params.append(part.declaration);
  if (!first) signature.aliasParams.append(kSeparator);
  signature.aliasParams.append(direction).append(part.aliasType).append(u" ").append(partName);
}

void SetReturn(GenerationContext& generation, Signature& signature, const CollectedPart& part) {
  const TypeLookup& kind = generation.ComplexBase(*part.type);
  // A part counts as an array if its rule type's complex base is the array type or its
  // element-aware check said so. Such a return is typed "any"; any other return takes the host
  // type word.
  const bool isArray = (kind.found && kind.type.localName == kArrayTypeName) || part.isArray;
  signature.returnType = isArray ? std::u16string(u"any") : HostTypeWord(part.declaration);
  signature.aliasReturn.assign(part.aliasType).append(u" ").append(part.partName);
}

}  // namespace

std::u16string ArrayAnnotation(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes,
                               const QualifiedName& arrayType) {
  const SchemaSet& schemas = SchemasOf(definitions);
  // With no dimension count, one dimension is assumed; a count of zero or less gives an empty
  // annotation.
  const std::optional<std::int32_t> dimensions = ArrayDimensions(schemas, arrayType);
  const std::optional<ArrayItemDefinitionResult> item = ArrayItemDefinition(schemas, arrayType);
  const std::u16string_view label =
      item && item->soapEncoded ? std::u16string_view(u"SoapElementName") : std::u16string_view(u"ElementName");
  const std::u16string& itemPrefix = item ? PrefixIn(prefixes, item->item.namespaceUri) : PrefixIn(prefixes, u"");
  // Item names are split on commas, one per dimension. When the names run out, the last one
  // repeats: names "a,b" over 3 dimensions give a, b, b. Extra names are ignored.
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
    // A blank or missing item name gets no "prefix:" part. With no item at all, each dimension
    // reads "[ElementName=]".
    if (IsNotBlank(name)) annotation.append(itemPrefix).append(u":");
    annotation.append(name).append(u"]");
  }
  return annotation;
}

std::u16string AliasType(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                         bool isArray) {
  // A new direct resolver is built for each call; callers making many calls can pass one in
  // instead.
  DirectTypeResolver resolver(SchemasOf(definitions));
  return AliasType(definitions, prefixes, type, isArray, resolver);
}

std::u16string AliasType(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                         bool isArray, TypeResolver& resolver) {
  // Composed in place from the names the answers hold: the prefix of the namespace, ":",
  // the type text, then its annotations.
  std::u16string alias;
  const auto compose = [&](std::u16string_view namespaceUri, std::u16string_view text) {
    alias.assign(PrefixIn(prefixes, namespaceUri)).append(u":").append(text);
  };
  // A built-in type, reached by reducing the type through its element, is written under its own
  // namespace prefix. The later cases use the original type, not the reduced one.
  const UnwrappedType& reduced = UnwrapElementOrFail(resolver, type);
  if (IsBuiltInNamespace(reduced.type.namespaceUri)) {
    compose(reduced.type.namespaceUri, reduced.type.localName);
    if (isArray) AppendElementNameSuffix(alias, prefixes, reduced.type);
    return alias;
  }
  const TypeLookup& kind = resolver.ComplexBase(type);
  // A base outside the SOAP or shape namespaces, or a structure, is written under the type's own
  // name. Only this case and the built-in one take the XMLElementName suffix.
  if (!IsSoapOrShape(kind.type.namespaceUri) || kind.type.localName == kStructTypeName) {
    compose(type.namespaceUri, type.localName);
    if (isArray) AppendElementNameSuffix(alias, prefixes, type);
    return alias;
  }
  if (kind.type.localName != kArrayTypeName) {
    // A SOAP or shape base that is not an array leaves only "prefix:". For example, prefix "ns1"
    // gives "ns1:".
    compose(type.namespaceUri, {});
    return alias;
  }
  // An array is written with its item type when one is found, else as "prefix:". Either way the
  // per-dimension annotations follow, whatever isArray says.
  const std::optional<QualifiedName> item = ArrayItemType(SchemasOf(definitions), type);
  if (item) {
    compose(item->namespaceUri, item->localName);
  } else {
    compose(type.namespaceUri, {});
  }
  alias.append(ArrayAnnotation(definitions, prefixes, type));
  return alias;
}

void ParameterCollector::Start(const OperationContext& context) {
  // Starting over clears the parts, the name index and the memos, so every list and pointer from
  // the previous operation becomes invalid. The wrapper-member tables are kept. Collect reads
  // context_, so Start must come first.
  context_ = &context;
  parts_.clear();
  byName_.clear();
  memos_.clear();
}

void ParameterCollector::Collect(PartSide side, bool byOrder, ParameterList& collected) {
  GenerationContext& generation = context_->generation;
  const SchemaSet& schemas = generation.Schemas();
  const WsdlMessage* message = side == PartSide::Input ? context_->input : context_->output;
  collected.clear();
  if (message == nullptr) return;

  // position: the ordered entry's, when listing by order.
  auto collect = [&](const WsdlPart* part, std::u16string_view partName, std::size_t position) {
    // A part the lookup cannot find has no memo and is treated as having no type.
    PartMemo* memo = part != nullptr ? &Memo(*part) : nullptr;
    GeneratedType* type = memo != nullptr ? memo->type : nullptr;
    if (type == nullptr) {
      // An input part without a type is silently left out; an output part without one stops
      // generation.
      if (side == PartSide::Input) return;
      RaiseUndefinedParameter(byOrder ? OrderingKey{position, partName}.Text() : std::u16string(partName));
    }
    // Empty structures are left out on both sides.
    if (generation.IsEmptyComplex(*type)) return;
    if (side == PartSide::Input) {
      // An input part that is also an output part is left out of the input list. It shows up once,
      // from the output list, as "[in, out]".
      const bool inOut =
          byOrder ? query::OutSideByKey(schemas, context_->input, context_->output, OrderingKey{position, partName})
                  : query::IsOutputPart(schemas, context_->input, context_->output, partName);
      if (inOut) return;
    }
    // By name, the position is always 0.
    collected.push_back(Parameter{partName, &Part(side, *part, partName, *memo), position});
  };
  // A fault names the part in the generation's place as it passes.
  auto visit = [&](const WsdlPart* part, std::u16string_view partName, std::size_t position) {
    try {
      collect(part, partName, position);
    } catch (const ZRWebServicesDescFault&) {
      // The part name is recorded before the fault is passed on, and the fault itself is left
      // unchanged.
      generation.Place().part = partName;
      throw;
    }
  };

  if (byOrder) {
    // Visited in entry order, which is key order.
    const std::vector<OrderedPart>& entries = message->OrderedParts();
    collected.reserve(entries.size());
    for (std::size_t position = 0; position < entries.size(); ++position) {
      const OrderingKey key = entries[position].Key(position);
      visit(query::FindOrderedPart(*message, key), key.name, position);
    }
  } else {
    collected.reserve(message->Parts().size());
    for (const auto& [name, part] : message->Parts()) visit(query::FindMessagePart(*message, name), name, 0);
    // Visited in map order, listed in key order.
    std::sort(collected.begin(), collected.end(), [](const Parameter& a, const Parameter& b) { return a.key < b.key; });
  }
}

WrapperMemberResult WrapperMembers::Find(const SchemaElementDecl* element, std::u16string_view memberName) {
  Lookups& lookups = wrappers_[element];
  // A wrapper's first 8 lookups scan its members. The 9th builds the index, and every later lookup
  // uses it. Once the index exists, the count no longer grows, because the first test already
  // fails.
  if (!lookups.index && ++lookups.count <= kMaxScannedLookups) return WrapperMemberOf(element, memberName);
  if (!lookups.index) lookups.index.emplace(element);
  return lookups.index->Find(memberName);
}

ParameterCollector::PartMemo& ParameterCollector::Memo(const WsdlPart& part) {
  // The memo is keyed by the part's address, and the type rule runs once, when the memo is added.
  // A null answer is kept too, so the rule is never asked again about that part.
  const auto [at, added] = memos_.try_emplace(&part);
  if (added) at->second.type = RecordType(context_->generation, part);
  return at->second;
}

const CollectedPart& ParameterCollector::Part(PartSide side, const WsdlPart& part, std::u16string_view partName,
                                              PartMemo& memo) {
  // A part has one name in its message, so the same part on the same side is collected
  // the same way.
  const CollectedPart*& known = memo.collected[side == PartSide::Input ? 0 : 1];
  if (known != nullptr) return *known;
  GenerationContext& generation = context_->generation;
  GeneratedType& type = *memo.type;
  if (!memo.writtenKnown) {
    memo.written = WrittenType(generation, part);
    memo.writtenKnown = true;
  }
  GeneratedType* written = memo.written;
  // A different part object with the same name, side, rule type and written type reuses the entry
  // collected earlier.
  const auto [first, last] = byName_.equal_range(partName);
  for (auto at = first; at != last; ++at) {
    const Collected& earlier = *at->second;
    if (earlier.side == side && earlier.type == &type && earlier.written == written) return *(known = &earlier.part);
  }
  CollectedPart entry;
  entry.partName = partName;
  // The array check looks at the written type. The declaration uses the normalised rule type, and
  // the alias uses the rule type as it stands.
  entry.isArray = IsArrayPart(generation, wrapperMembers_, written, partName);
  GeneratedType& declared = generation.Normalized(type);
  // The name is checked before it goes into the declaration.
  if (!IsBareName(partName)) RaiseUnsupportedName(partName);
  if (side == PartSide::Output) entry.declaration.append(kRefPrefix);
  const HostTypeShape& shape = generation.HostShape(declared);
  if (generation.AnyTypeLeftOut()) generation.CheckNotLeftOut(shape);
  AppendHostDeclaration(entry.declaration, shape, partName, entry.isArray);
  CheckDeclaration(entry.declaration);
  entry.aliasType = generation.Alias(type, entry.isArray);
  entry.type = &type;
  // Entries are added at the back of a deque, so the pointers in byName_ and the memos stay valid.
  // The name index keeps views of the part names, which point into the definitions.
  const Collected& added = parts_.emplace_back(Collected{side, &type, written, std::move(entry)});
  byName_.emplace(partName, &added);
  known = &added.part;
  return added.part;
}

bool ComposeSignatureWithOrder(const OperationContext& context, const ParameterList& inputByName,
                               const ParameterList& outputByName, Signature& signature) {
  const SchemaSet& schemas = context.generation.Schemas();
  const ParameterPositions& listed = context.operation.Positions();
  bool hasReturn = false;
  // The output parts missing from the parameter order decide the return value. One becomes the
  // return; a second makes the call fail, and by then the return fields have already been set.
  for (const Parameter& output : outputByName) {
    if (listed.find(output.key) != listed.end()) continue;
    if (hasReturn) return false;
    hasReturn = true;
    SetReturn(context.generation, signature, *output.part);
  }

  std::u16string_view order = context.operation.ParameterOrder();
  while (!order.empty()) {
    // Tokens are split on single blanks, and empty tokens from repeated blanks are skipped. On the
    // last token find gives npos, end becomes the size, and order is left empty.
    const std::size_t end = std::min(order.find(u' '), order.size());
    const std::u16string_view token = order.substr(0, end);
    order.remove_prefix(std::min(end + 1, order.size()));
    if (token.empty()) continue;
    // Input lists no longer hold parts that travel both ways, so a token found here is input-only.
    // An output token is then asked whether it is also an input part.
    if (const CollectedPart* in = FindParameter(inputByName, token)) {
      AppendParameter(signature, *in, kInDirection, token);
    } else if (const CollectedPart* out = FindParameter(outputByName, token)) {
      const bool inOut = query::IsInputPart(schemas, context.input, context.output, token);
      AppendParameter(signature, *out, inOut ? kInOutDirection : kOutDirection, token);
    } else {
      // A token that names no collected part makes the whole call fail.
      return false;
    }
  }
  return true;
}

Signature ComposeSignatureInDocumentOrder(const OperationContext& context, const ParameterList& inputByOrder,
                                          const ParameterList& outputByOrder) {
  const SchemaSet& schemas = context.generation.Schemas();
  Signature signature;
  for (const Parameter& input : inputByOrder)
    AppendParameter(signature, *input.part, kInDirection, input.part->partName);

  // Whether each output travels both ways, asked once per part.
  std::vector<bool> inOut;
  inOut.reserve(outputByOrder.size());
  std::optional<std::size_t> returnIndex;
  bool returnNamed = false;
  // The return is the first output-only part. It moves to each later output-only part until one
  // named "return" is seen. For outputs A, B (in-out), C "return", D, the return is C; without C
  // it would be D. If every output is in-out, there is no return.
  for (const Parameter& output : outputByOrder) {
    inOut.push_back(query::InSideByKey(schemas, context.input, context.output, output.OrderKey()));
    if (inOut.back() || returnNamed) continue;
    returnIndex = inOut.size() - 1;
    returnNamed = output.part->partName == u"return";
  }

  for (std::size_t index = 0; index < outputByOrder.size(); ++index) {
    const CollectedPart& part = *outputByOrder[index].part;
    // An empty returnIndex never compares equal to an index, so every output becomes a parameter.
    if (returnIndex == index) {
      SetReturn(context.generation, signature, part);
    } else {
      AppendParameter(signature, part, inOut[index] ? kInOutDirection : kOutDirection, part.partName);
    }
  }
  return signature;
}

}  // namespace kx::codegen
