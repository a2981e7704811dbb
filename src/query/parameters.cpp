#include "query/parameters.h"

#include <iterator>
#include <optional>
#include <utility>

#include "query/part_rules.h"
#include "query/selection.h"

namespace kx::query {

namespace {

// The part type rule's answer for a part (null: the rule fails), read in place where the
// part carries its type: the tests below compare the answers of two messages for every
// part of an operation, and a copy of each name would cost more than the comparison. A
// failed rule answers the empty name, so two failures compare equal.
class RuleAnswer {
 public:
  RuleAnswer(const SchemaSet& schemas, const WsdlPart* part) {
    if (part == nullptr) return;
    if (!part->Type().localName.empty()) {
      name_ = &part->Type();
    } else if (std::optional<QualifiedName> element = ElementPartType(schemas, part->Element())) {
      owned_ = std::move(*element);
      name_ = &owned_;
    }
  }
  RuleAnswer(const RuleAnswer&) = delete;
  RuleAnswer& operator=(const RuleAnswer&) = delete;

  const QualifiedName& Name() const { return *name_; }

 private:
  static const QualifiedName& NoName() {
    static const QualifiedName kNone;
    return kNone;
  }

  QualifiedName owned_;
  const QualifiedName* name_ = &NoName();
};

// The part of that name in `own` by plain lookup (null when absent), and through
// `accepted` the same part when its namespace counts (FindMessagePart), else null.
const WsdlPart* FindOwnPart(const WsdlMessage* own, std::u16string_view partName, const WsdlPart*& accepted) {
  const WsdlPart* part = own != nullptr ? own->FindPart(partName) : nullptr;
  accepted = part != nullptr && PartNamespaceAccepted(part->GetNamespace(), own->GetNamespace()) ? part : nullptr;
  return part;
}

// Whether `own` holds the part by plain lookup and both messages give it the same type.
bool SameOnBothSides(const SchemaSet& schemas, const WsdlMessage* own, const WsdlMessage* other,
                     std::u16string_view partName) {
  const WsdlPart* accepted = nullptr;
  if (FindOwnPart(own, partName, accepted) == nullptr) return false;
  const RuleAnswer mine(schemas, accepted);
  const RuleAnswer across(schemas, other != nullptr ? FindMessagePart(*other, partName) : nullptr);
  return across.Name() == mine.Name();
}

// The by-key test with `own` the message the key's part belongs to.
bool SameOnBothSidesByKey(const SchemaSet& schemas, const WsdlMessage* own, const WsdlMessage* other,
                          const OrderingKey& key) {
  const WsdlPart* accepted = nullptr;
  if (FindOwnPart(own, key.name, accepted) == nullptr) return false;
  const RuleAnswer mine(schemas, accepted);
  const RuleAnswer across(schemas, other != nullptr ? FindOrderedPart(*other, key) : nullptr);
  return across.Name() == mine.Name();
}

// The same for a key text; one that is not an ordering key finds nothing across.
bool SameOnBothSidesByKey(const SchemaSet& schemas, const WsdlMessage* own, const WsdlMessage* other,
                          std::u16string_view key) {
  if (const std::optional<OrderingKey> parsed = OrderingKey::Parse(key)) {
    return SameOnBothSidesByKey(schemas, own, other, *parsed);
  }
  const WsdlPart* accepted = nullptr;
  if (FindOwnPart(own, PartNameOfKey(key), accepted) == nullptr) return false;
  return RuleAnswer(schemas, accepted).Name().Empty();
}

}  // namespace

std::optional<PartStep> FirstPart(const RecordMap<WsdlPart>& parts) {
  if (parts.empty()) return std::nullopt;
  return PartStep{parts.begin()->first, 0};
}

std::optional<PartStep> NextPart(const RecordMap<WsdlPart>& parts, std::int32_t position) {
  // Counted wide so that the largest position cannot overflow.
  const std::int64_t steps = std::int64_t{position} + 1;
  if (parts.empty() || steps >= static_cast<std::int64_t>(parts.size())) return std::nullopt;
  const auto at = steps <= 0 ? parts.begin() : std::next(parts.begin(), static_cast<std::ptrdiff_t>(steps));
  return PartStep{at->first, static_cast<std::int32_t>(steps)};
}

std::optional<PartStep> NextPart(const WsdlMessage& message, std::int32_t position) {
  const auto& names = message.NamesByPosition();
  if (names.size() != message.Parts().size()) return NextPart(message.Parts(), position);
  const std::int64_t steps = std::int64_t{position} + 1;
  if (names.empty() || steps >= static_cast<std::int64_t>(names.size())) return std::nullopt;
  const std::size_t at = steps <= 0 ? 0 : static_cast<std::size_t>(steps);
  return PartStep{names[at], static_cast<std::int32_t>(steps)};
}

std::u16string_view PartNameOfKey(std::u16string_view key) {
  const std::size_t separator = key.find(u'_');
  return separator == std::u16string_view::npos ? key : key.substr(separator + 1);
}

bool IsInputPart(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                 std::u16string_view partName) {
  return SameOnBothSides(schemas, input, output, partName);
}

bool IsOutputPart(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                  std::u16string_view partName) {
  return SameOnBothSides(schemas, output, input, partName);
}

bool InSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                 const OrderingKey& key) {
  return SameOnBothSidesByKey(schemas, input, output, key);
}

bool InSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                 std::u16string_view key) {
  return SameOnBothSidesByKey(schemas, input, output, key);
}

bool OutSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                  const OrderingKey& key) {
  return SameOnBothSidesByKey(schemas, output, input, key);
}

bool OutSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                  std::u16string_view key) {
  return SameOnBothSidesByKey(schemas, output, input, key);
}

bool IsWrappedOperation(const WsdlDefinitions& definitions, const WsdlOperation& operation) {
  const WsdlMessage* input = OperationMessage(definitions, operation, MessageSide::Input);
  return input != nullptr && input->Wrapped();
}

bool IsWrappedOperation(const WsdlDefinitions& definitions, const WsdlBinding& binding, std::u16string_view operation) {
  const WsdlOperation* found = PortTypeOperation(definitions, binding, operation);
  return found != nullptr && IsWrappedOperation(definitions, *found);
}

bool IsMethodParam(const WsdlDefinitions& definitions, const WsdlBinding& binding, std::u16string_view operation,
                   std::u16string_view param) {
  const WsdlOperation* found = PortTypeOperation(definitions, binding, operation);
  return found != nullptr && found->Positions().find(param) != found->Positions().end();
}

}  // namespace kx::query
