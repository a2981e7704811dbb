// The fault record that reading and generation raise, and the wrapper that marks a fault
// as one that document loading turns into a FALSE result instead of letting it pass.
#pragma once

#include <string>
#include <utility>

namespace kx {

// A fault with its code ("WSDL Schema Error", "Internal Error", ...) and message. Thrown
// as it is, it leaves the interface method and reaches the host.
class ZRWebServicesDescFault {
 public:
  ZRWebServicesDescFault(std::u16string code, std::u16string message)
      : code_(std::move(code)), message_(std::move(message)) {}

  const std::u16string& Code() const { return code_; }
  const std::u16string& Message() const { return message_; }
  // What the fault could not find or resolve, in words ("name 'tns:X' ..."), for tools
  // that tell a person; never part of the code or the message the host receives. Empty
  // when the raiser named nothing.
  const std::u16string& Detail() const { return detail_; }
  void SetDetail(std::u16string detail) { detail_ = std::move(detail); }

 private:
  std::u16string code_;
  std::u16string message_;
  std::u16string detail_;
};

// A fault that ends the reading of one document with a failed load: document loading
// catches it, drops the record and reports FALSE. Kept a distinct type (not derived from
// the fault it carries) so that nothing meant for passing faults catches it by accident.
class LoadFailure {
 public:
  explicit LoadFailure(ZRWebServicesDescFault fault) : fault_(std::move(fault)) {}
  LoadFailure(std::u16string code, std::u16string message) : fault_(std::move(code), std::move(message)) {}

  const ZRWebServicesDescFault& Fault() const { return fault_; }

 private:
  ZRWebServicesDescFault fault_;
};

// The fault for a record that could not be allocated.
inline ZRWebServicesDescFault MemoryAllocationFault() {
  return ZRWebServicesDescFault(u"Internal Error", u"Memory allocation failure.");
}

}  // namespace kx
