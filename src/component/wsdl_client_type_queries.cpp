// The type answers of WsdlClient: header element types, structure members, base types
// and array items and dimensions, all read from the schemas of the current model.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "component/wsdl_client.h"
#include "schema/type_queries.h"
#include "wsdl/wsdl_model.h"

namespace kx {

std::optional<TypeAnswer> WsdlClient::HeaderElementType(const QualifiedName& element) const {
  if (!model_) return std::nullopt;
  return kx::HeaderElementType(model_->Definitions().Types().Schemas(), element);
}

std::optional<TypeAnswer> WsdlClient::StructMemberType(const QualifiedName& structure,
                                                       const QualifiedName& member) const {
  if (!model_) return std::nullopt;
  return kx::StructMemberType(model_->Definitions().Types().Schemas(), structure, member);
}

// A miss writes nothing: the echo of the input that the rule presets is not passed on.
std::optional<TypeAnswer> WsdlClient::ComplexBaseType(const QualifiedName& type) const {
  if (!model_) return std::nullopt;
  TypeLookup base = ComplexBaseTypeOf(model_->Definitions().Types().Schemas(), type);
  if (!base.found) return std::nullopt;
  return std::move(base.type);
}

std::optional<TypeAnswer> WsdlClient::ArrayType(const QualifiedName& array) const {
  if (!model_) return std::nullopt;
  return ArrayItemType(model_->Definitions().Types().Schemas(), array);
}

std::optional<std::int32_t> WsdlClient::ArrayDims(const QualifiedName& array) const {
  if (!model_) return std::nullopt;
  return ArrayDimensions(model_->Definitions().Types().Schemas(), array);
}

}  // namespace kx
