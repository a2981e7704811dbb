// What a generation tells its caller beside the texts: where it was when a fault passed
// (the operation, part, structure and member being declared), and, when it was asked to
// leave out what it cannot declare, what it left out and why. The fault itself passes
// unchanged; these only travel beside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kx::codegen {

// Where a fault was raised; an empty field was not being declared then. The fields are
// filled only while a fault passes, so a generation that succeeds never builds them.
struct FaultPlace {
  std::u16string operation;    // the operation whose prototype was being composed
  std::u16string part;         // the message part of that operation
  std::u16string structure;    // the structure (prefix "__" name) described or written
  std::u16string member;       // the member of that structure
  std::u16string enumeration;  // the enumeration (prefix "__" name) described

  bool Empty() const {
    return operation.empty() && part.empty() && structure.empty() && member.empty() && enumeration.empty();
  }
};

// One operation, structure or enumeration a generation left out.
struct LeftOutItem {
  enum class Kind { Operation, Structure, Enumeration };
  Kind kind = Kind::Operation;
  std::u16string name;
  FaultPlace place;  // within the item: its part or member
  // The fault that made it be left out; an empty code for an item that only uses another
  // item left out, or whose parameters cannot be resolved.
  std::u16string code;
  std::u16string message;
};

// What a generation leaves out: the items already known to be, by name, and each with
// its reason in the order found. A generation that finds more adds them; the caller then
// generates again until a generation adds nothing (see GenerationReport).
class LeaveOutList {
 public:
  bool HasOperation(std::u16string_view name) const {
    return !operations_.empty() && operations_.count(std::u16string(name)) != 0;
  }
  // Structures and enumerations by their composed name with separators flattened.
  bool HasType(std::u16string_view composedName) const { return types_.count(std::u16string(composedName)) != 0; }
  // Whether any structure or enumeration is listed: until one is, nothing refers to one
  // left out, and a generation need not ask.
  bool HasTypes() const { return !types_.empty(); }
  bool Empty() const { return items_.empty(); }

  // False, and nothing added, when an item of that kind and name is listed already.
  bool Add(LeftOutItem item);
  const std::vector<LeftOutItem>& Items() const { return items_; }

 private:
  std::vector<LeftOutItem> items_;
  std::unordered_set<std::u16string> operations_;
  std::unordered_set<std::u16string> types_;
};

struct GenerationReport {
  // Filled when a fault passes out of the generation.
  FaultPlace place;
  // Null: every fault passes, as for the component. Otherwise an operation, structure or
  // enumeration that cannot be declared is left out and added here, and so is one that
  // uses a structure listed here; listed items are left out from the start.
  LeaveOutList* leaveOut = nullptr;
  // Items the generation added to leaveOut; when any, its texts leave out only some of
  // them, and the caller generates again.
  std::size_t addedLeftOut = 0;
  // The operations that got a prototype.
  std::size_t operationsWritten = 0;
};

}  // namespace kx::codegen
