#include "query/parameters.h"

#include <iterator>

#include "query/part_rules.h"
#include "query/selection.h"

namespace kx::query {

namespace {

// A failed rule answers the empty name, so two failures compare equal.
QualifiedName TypeOrEmpty(const std::optional<QualifiedName>& type) { return type ? *type : QualifiedName(); }

QualifiedName PartTypeOrEmpty(const SchemaSet& schemas, const WsdlMessage* message, std::u16string_view name) {
  return message != nullptr ? TypeOrEmpty(PartType(schemas, *message, name)) : QualifiedName();
}

// Whether `own` holds the part by plain lookup and both messages give it the same type.
bool SameOnBothSides(const SchemaSet& schemas, const WsdlMessage* own, const WsdlMessage* other,
                     std::u16string_view partName) {
  if (own == nullptr || own->FindPart(partName) == nullptr) return false;
  return PartTypeOrEmpty(schemas, other, partName) == PartTypeOrEmpty(schemas, own, partName);
}

// The by-key test with `own` the message the key's part belongs to.
bool SameOnBothSidesByKey(const SchemaSet& schemas, const WsdlMessage* own, const WsdlMessage* other,
                          const OrderingKey& key) {
  const QualifiedName across = other != nullptr ? TypeOrEmpty(OrderedPartType(schemas, *other, key)) : QualifiedName();
  if (own == nullptr || own->FindPart(key.name) == nullptr) return false;
  return across == PartTypeOrEmpty(schemas, own, key.name);
}

// The same for a key text; one that is not an ordering key finds nothing across.
bool SameOnBothSidesByKey(const SchemaSet& schemas, const WsdlMessage* own, const WsdlMessage* other,
                          std::u16string_view key) {
  if (const std::optional<OrderingKey> parsed = OrderingKey::Parse(key)) {
    return SameOnBothSidesByKey(schemas, own, other, *parsed);
  }
  const std::u16string_view partName = PartNameOfKey(key);
  if (own == nullptr || own->FindPart(partName) == nullptr) return false;
  return PartTypeOrEmpty(schemas, own, partName).Empty();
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
