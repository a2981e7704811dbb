// Parameters of an operation: walking the parts of a message by position, telling which
// parts travel both ways, and the parameter order of the port type operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "schema/schema_set.h"
#include "wsdl/wsdl_definitions.h"

namespace kx::query {

// A part name (or ordering key) with its zero-based position in key order. The name
// views the map's key and lives as long as the message.
struct PartStep {
  std::u16string_view name;
  std::int32_t position = 0;
};

// The first key of the map, at position 0; empty for an empty map. Over a message's
// parts map this yields part names in ascending order; over its ordered parts, the
// ordering keys in document order.
std::optional<PartStep> FirstPart(const RecordMap<WsdlPart>& parts);

// Steps from the first key position + 1 times (a negative position takes no step) and
// answers the key there with position + 1; empty when the steps reach the end, and the
// caller's position then stays as it was.
std::optional<PartStep> NextPart(const RecordMap<WsdlPart>& parts, std::int32_t position);
// The same over a message's parts map, in one step through the message's names by
// position when it has them.
std::optional<PartStep> NextPart(const WsdlMessage& message, std::int32_t position);

// The part name inside an ordering key: the text after its first '_', or the whole key.
std::u16string_view PartNameOfKey(std::u16string_view key);

// Whether a part of the input travels both ways: the input's parts map must hold the name
// (plain lookup), and the part type rule must give the same answer on the output and on
// the input, a failed rule counting as the empty name. A missing output message counts
// as a failed rule; a missing input message answers false. IsOutputPart exchanges the
// roles of the two messages.
bool IsInputPart(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                 std::u16string_view partName);
bool IsOutputPart(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                  std::u16string_view partName);

// The same by ordering key: the type of the other message's ordered-parts entry with that
// key, against the type of this message's part named by the key's part name. InSideByKey
// asks about an input part (the output's entry first), OutSideByKey about an output part.
// A key text that is not an ordering key finds no entry and names the part whole.
bool InSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output, const OrderingKey& key);
bool InSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                 std::u16string_view key);
bool OutSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                  const OrderingKey& key);
bool OutSideByKey(const SchemaSet& schemas, const WsdlMessage* input, const WsdlMessage* output,
                  std::u16string_view key);

// Whether the operation's input message was unwrapped from a wrapper element; false
// without an input message.
bool IsWrappedOperation(const WsdlDefinitions& definitions, const WsdlOperation& operation);
bool IsWrappedOperation(const WsdlDefinitions& definitions, const WsdlBinding& binding, std::u16string_view operation);

// Whether the name is in the parameter order of the binding's port type operation.
bool IsMethodParam(const WsdlDefinitions& definitions, const WsdlBinding& binding, std::u16string_view operation,
                   std::u16string_view param);

}  // namespace kx::query
