// Raising the faults of description reading in their two forms.
#include "schema/record_reading.h"

namespace kx {

// The one-argument form delegates with an empty detail, so both overloads build and throw the
// fault in the same way.
void RaiseFault(FaultForm form, std::u16string_view message) { RaiseFault(form, message, std::u16string()); }

void RaiseFault(FaultForm form, std::u16string_view message, std::u16string detail) {
  // The code of every fault raised here is kSchemaError, and the message view is copied into the
  // fault before it is thrown.
  ZRWebServicesDescFault fault{std::u16string(kSchemaError), std::u16string(message)};
  fault.SetDetail(std::move(detail));
  // A Passed fault is thrown as the bare fault value. Any other form is wrapped in LoadFailure.
  if (form == FaultForm::Passed) throw fault;
  throw LoadFailure(std::move(fault));
}

namespace {

// The detail of a value that did not resolve: its prefix is bound nowhere in scope.
[[noreturn]] void RaiseUnresolved(std::u16string_view value, FaultForm form, std::u16string_view message) {
  // For example, "tns:Foo" has its colon at 3 and gives "namespace prefix 'tns' is not declared".
  // "Foo" has no colon, so the missing default namespace is blamed.
  const std::size_t colon = value.find(u':');
  std::u16string detail = u"name '" + std::u16string(value) + u"': ";
  detail += colon == std::u16string_view::npos
                ? u"no default namespace in scope"
                : u"namespace prefix '" + std::u16string(value.substr(0, colon)) + u"' is not declared";
  RaiseFault(form, message, std::move(detail));
}

}  // namespace

// Gives the allocation fault the same two throw forms as RaiseFault, but with no message or
// detail.
void RaiseMemoryFault(FaultForm form) {
  if (form == FaultForm::Passed) throw MemoryAllocationFault();
  throw LoadFailure(MemoryAllocationFault());
}

QualifiedName ResolveOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                             std::u16string_view message) {
  std::optional<QualifiedName> resolved = ResolveQualifiedValue(value, prefixes);
  // RaiseUnresolved never returns, so the dereference below is only reached when resolution gave a
  // value.
  if (!resolved) RaiseUnresolved(value, form, message);
  return std::move(*resolved);
}

ResolvedNameRef ResolveRefOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                                  std::u16string_view message) {
  std::optional<ResolvedNameRef> resolved = ResolveQualifiedRef(value, prefixes);
  if (!resolved) RaiseUnresolved(value, form, message);
  return std::move(*resolved);
}

}  // namespace kx
