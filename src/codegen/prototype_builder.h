// The texts of one prototype line: which message parts become parameters, in which
// order and direction, which part becomes the return value, and how each part's XML type
// is described inside the alias text.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codegen/type_resolver.h"
#include "schema/type_queries.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/qualified_name.h"

namespace kx::codegen {

class GenerationContext;

enum class PartSide { Input, Output };

struct GeneratedType;

// One collected part. The views point into the definitions and into the generation
// context, and live as long as both.
struct CollectedPart {
  std::u16string_view partName;
  std::u16string declaration;     // host declaration; "REF " in front for an output part
  std::u16string_view aliasType;  // prefix ":" alias type text
  GeneratedType* type = nullptr;  // the part type rule's answer
  bool isArray = false;           // the element-aware classification made it an array
};

// A collected part under its key: the part name, or in a list by order the ordering key
// {position, part name}.
struct Parameter {
  std::u16string_view key;  // the part name
  const CollectedPart* part = nullptr;
  std::size_t position = 0;  // by order: the position of the ordered entry

  OrderingKey OrderKey() const { return OrderingKey{position, key}; }
};

// Answers WrapperMemberOf for the parts of many wrapper elements. The parts of a wrapper
// are asked about one by one, and a scan of its members per part would cost the square of
// their number, so a wrapper asked about often has its members indexed.
class WrapperMembers {
 public:
  WrapperMemberResult Find(const SchemaElementDecl* element, std::u16string_view memberName);

 private:
  // A wrapper is scanned for its first lookups and indexed after that: the index costs
  // more than a few scans of a small wrapper, and a large one pays the scans only this
  // many times.
  static constexpr std::size_t kMaxScannedLookups = 8;

  struct Lookups {
    std::size_t count = 0;
    std::optional<WrapperMemberIndex> index;
  };
  std::unordered_map<const SchemaElementDecl*, Lookups> wrappers_;
};

// The parameters of one side in key order (by order: in position order); no key appears
// twice.
using ParameterList = std::vector<Parameter>;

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

// Collects the parameters of one operation at a time. Both ways of listing a side (by
// part name and by ordering key) mostly meet the same parts: a part collected once, with
// the same name, type and element on the same side, is not collected again. The parts
// live until the collector starts on the next operation; its tables are kept from one
// operation to the next, so that a port type of many operations does not build them anew
// for each.
class ParameterCollector {
 public:
  ParameterCollector() = default;
  ParameterCollector(const ParameterCollector&) = delete;
  ParameterCollector& operator=(const ParameterCollector&) = delete;

  // Forgets the parts of the previous operation and collects those of this one; the
  // context must outlive the lists collected.
  void Start(const OperationContext& context);

  // The parts of one side, by part name (byOrder false) or by ordering key (byOrder
  // true). Input parts whose type is unknown, empty structures and input parts that
  // travel both ways are left out. Throws ZRWebServicesDescFault ("SOAP-ENV:Server") for
  // an output part without a type; faults of the host declaration pass. The list is
  // written over, its room reused.
  void Collect(PartSide side, bool byOrder, ParameterList& collected);

 private:
  // A part as collected, and what it was collected from.
  struct Collected {
    PartSide side;
    GeneratedType* type;     // the part type rule's answer
    GeneratedType* written;  // the type or else the element as written; null when neither
    CollectedPart part;
  };

  // What a part stands for whichever way it is listed, worked out on its first visit: both
  // listings of a side meet the same parts, and a message may serve as both sides.
  struct PartMemo {
    GeneratedType* type = nullptr;                    // the part type rule's answer
    GeneratedType* written = nullptr;                 // the type or else the element as written
    bool writtenKnown = false;                        // written is worked out when the part is collected
    std::array<const CollectedPart*, 2> collected{};  // by side, once collected
  };

  PartMemo& Memo(const WsdlPart& part);
  const CollectedPart& Part(PartSide side, const WsdlPart& part, std::u16string_view partName, PartMemo& memo);

  const OperationContext* context_ = nullptr;
  // A deque, so that the parts handed out stay where they are.
  std::deque<Collected> parts_;
  std::unordered_multimap<std::u16string_view, const Collected*> byName_;  // by part name
  std::unordered_map<const WsdlPart*, PartMemo> memos_;
  WrapperMembers wrapperMembers_;
};

// How the alias text describes a part's type: the prefix of its namespace, ":" and the
// type text with array annotations.
std::u16string AliasType(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                         bool isArray);

// The same, with the type questions answered by the resolver.
std::u16string AliasType(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes, const QualifiedName& type,
                         bool isArray, TypeResolver& resolver);

// The array annotation of a type that classifies as an array: one "[SoapElementName=...]"
// or "[ElementName=...]" per dimension.
std::u16string ArrayAnnotation(const WsdlDefinitions& definitions, const UriPrefixMap& prefixes,
                               const QualifiedName& arrayType);

// With the operation's parameter order: false when a token names no collected part, or
// when more than one output part is left out of the order.
bool ComposeSignatureWithOrder(const OperationContext& context, const ParameterList& inputByName,
                               const ParameterList& outputByName, Signature& signature);

// Without parameter order: the inputs in document order, then the outputs, the return
// part being the first one named "return" that does not travel both ways, else the
// last such part.
Signature ComposeSignatureInDocumentOrder(const OperationContext& context, const ParameterList& inputByOrder,
                                          const ParameterList& outputByOrder);

}  // namespace kx::codegen
