// What every record of a description needs while its element is read, schema and WSDL
// records alike: the two forms in which a fault leaves the reading, record creation that
// reports a failed allocation as a fault, the "first one of a name stays" rule of the
// named maps, and qualified-name resolution with its fault.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "schema/record_blocks.h"
#include "schema/record_list.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// The code of every fault that reading a description raises.
inline constexpr std::u16string_view kSchemaError = u"WSDL Schema Error";

// Passed faults are thrown as values and reach the caller of the load; dropped ones are
// thrown wrapped in LoadFailure, and document loading turns them into a failed load.
enum class FaultForm { Passed, Dropped };

[[noreturn]] void RaiseFault(FaultForm form, std::u16string_view message);
// The same with what the fault could not find or resolve (see ZRWebServicesDescFault::Detail).
[[noreturn]] void RaiseFault(FaultForm form, std::u16string_view message, std::u16string detail);
// The allocation fault ("Internal Error", "Memory allocation failure.").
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

// A new record appended to the list, made as NewRecord makes it. Growing the list may
// fail too; that std::bad_alloc leaves as it is, and document loading ends the load with
// the same allocation fault as a dropped one.
template <class Record, class... Args>
Record* AppendRecord(FaultForm form, std::vector<std::unique_ptr<Record>>& list, Args&&... args) {
  return list.emplace_back(NewRecord<Record>(form, std::forward<Args>(args)...)).get();
}
template <class Record, class... Args>
Record* AppendRecord(FaultForm form, RecordList<Record>& list, Args&&... args) {
  return list.Append(NewRecord<Record>(form, std::forward<Args>(args)...));
}
// A new record at the end of the blocks; a failed allocation raises the allocation
// fault, as NewRecord does.
template <class Record>
Record* AppendRecord(FaultForm form, RecordBlocks<Record>& blocks) {
  try {
    return blocks.Emplace();
  } catch (const std::bad_alloc&) {
    RaiseMemoryFault(form);
  }
}

// Ascending ordinal UTF-16 order, as std::less orders the strings, for names and views
// alike. The standard comparison of 16-bit texts calls out to compare units and then
// lengths; names differ within a few units, which this loop settles in place.
struct OrdinalLess {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
      if (a[i] != b[i]) return a[i] < b[i];
    }
    return a.size() < b.size();
  }
};

// Named children of a record, each owned by its parent, in ascending (ordinal UTF-16)
// name order.
template <class Record>
using RecordMap = std::map<std::u16string, std::unique_ptr<Record>, OrdinalLess>;

// Enters the record under its name unless the name is taken, and returns it either way.
// A record that is not entered still receives its element's events, so it waits in the
// parent's discard slot until another record takes the slot or the parent goes away; by
// then its element has ended. A failed allocation of the entry leaves as std::bad_alloc, as the
// list's growth in AppendRecord does. name may refer into the record itself.
template <class Record>
Record* EnterFirstStays(RecordMap<Record>& map, std::u16string_view name, std::unique_ptr<Record> record,
                        std::unique_ptr<ElementHandler>& discarded) {
  Record* raw = record.get();
  auto at = map.lower_bound(name);
  if (at != map.end() && !map.key_comp()(name, at->first)) {
    discarded = std::move(record);
  } else {
    map.emplace_hint(at, std::u16string(name), std::move(record));
  }
  return raw;
}

// Moves in each record of from whose name is not taken yet, by handing over its map
// node (nothing is copied or allocated); the others stay in from.
template <class Record>
void AdoptFirstStays(RecordMap<Record>& into, RecordMap<Record>& from) {
  into.merge(from);
}

// The record of that name, or null.
template <class Record>
const Record* FindRecord(const RecordMap<Record>& map, std::u16string_view name) {
  auto at = map.find(name);
  return at == map.end() ? nullptr : at->second.get();
}

// Resolves a value such as "tns:Foo" against the prefixes in scope, or raises the fault
// with the message, which names the attribute, and the value's undeclared prefix as its
// detail.
QualifiedName ResolveOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                             std::u16string_view message);
// The same without copying: the namespace shares the scope, the local name views value.
ResolvedNameRef ResolveRefOrRaise(std::u16string_view value, const PrefixScope& prefixes, FaultForm form,
                                  std::u16string_view message);

}  // namespace kx
