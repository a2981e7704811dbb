// Raising the faults of description reading in their two forms.
#include "schema/record_reading.h"

namespace kx {

void RaiseFault(FaultForm form, std::u16string_view message) {
  ZRWebServicesDescFault fault{std::u16string(kSchemaError), std::u16string(message)};
  if (form == FaultForm::Passed) throw fault;
  throw LoadFailure(std::move(fault));
}

void RaiseMemoryFault(FaultForm form) {
  if (form == FaultForm::Passed) throw MemoryAllocationFault();
  throw LoadFailure(MemoryAllocationFault());
}

QualifiedName ResolveOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                             std::u16string_view message) {
  std::optional<QualifiedName> resolved = ResolveQualifiedValue(value, prefixes);
  if (!resolved) RaiseFault(form, message);
  return std::move(*resolved);
}

ResolvedNameRef ResolveRefOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                                  std::u16string_view message) {
  std::optional<ResolvedNameRef> resolved = ResolveQualifiedRef(value, prefixes);
  if (!resolved) RaiseFault(form, message);
  return std::move(*resolved);
}

}  // namespace kx
