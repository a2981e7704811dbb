// What every description record needs while its element is read: the two ways a fault
// leaves the reading, record creation that reports a failed allocation as a fault, the
// "first one of a name stays" rule of the named maps, and qualified-name resolution with
// its fault.
#pragma once

#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "base/fault.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// Named children of a record, each owned by its parent, in ascending name order.
template <class Record>
using RecordMap = std::map<std::u16string, std::unique_ptr<Record>, std::less<>>;

// Passed faults are thrown as values and reach the caller of the load; dropped ones end
// the load with a failed result and no message.
enum class FaultForm { Passed, Dropped };

inline constexpr std::u16string_view kWsdlSchemaError = u"WSDL Schema Error";

[[noreturn]] void RaiseFault(FaultForm form, std::u16string_view message);
[[noreturn]] void RaiseMemoryFault(FaultForm form);

// A new record, or the allocation fault in the form of the operation creating it.
template <class Record, class... Args>
std::unique_ptr<Record> NewRecord(FaultForm form, Args&&... args) {
  try {
    return std::make_unique<Record>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    RaiseMemoryFault(form);
  }
}

// Enters the record under its name unless the name is taken. A record that is not
// entered still receives its element's events, so it waits in the parent's discard slot
// until the parent creates its next child or goes away; by then its element has ended.
template <class Record>
Record* EnterFirstStays(RecordMap<Record>& map, std::u16string_view name, std::unique_ptr<Record> record,
                        std::unique_ptr<ElementHandler>& discarded) {
  Record* raw = record.get();
  auto at = map.lower_bound(name);
  if (at != map.end() && at->first == name) {
    discarded = std::move(record);
  } else {
    map.emplace_hint(at, std::u16string(name), std::move(record));
  }
  return raw;
}

// The record of that name, or null.
template <class Record>
const Record* FindRecord(const RecordMap<Record>& map, std::u16string_view name) {
  auto at = map.find(name);
  return at == map.end() ? nullptr : at->second.get();
}

// Resolves a value such as "tns:Foo" against the prefixes in scope, or raises the fault.
QualifiedName ResolveOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                             std::u16string_view message);

}  // namespace kx
