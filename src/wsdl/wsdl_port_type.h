// Port types and their operations: the abstract interface of a service, with the
// messages of each operation referenced by qualified name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "schema/record_reading.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// The input or output of a port type operation; embedded, so it exists (with empty
// fields) even when the operation has no such element.
class WsdlOperationMessage final : public ElementHandler {
 public:
  // elementName is "input" or "output": it forms the attribute keys and fault texts.
  explicit WsdlOperationMessage(std::u16string_view elementName) : elementName_(elementName) {}

  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const QualifiedName& Message() const { return message_; }

 private:
  std::u16string_view elementName_;
  std::u16string name_;
  QualifiedName message_;
};

// A fault of a port type operation.
class WsdlFault final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const QualifiedName& Message() const { return message_; }

 private:
  std::u16string name_;
  QualifiedName message_;
};

// Part name → 0-based position in the parameter order.
using ParameterPositions = std::map<std::u16string, std::int32_t, std::less<>>;

class WsdlOperation final : public ElementHandler {
 public:
  explicit WsdlOperation(std::u16string name) : name_(std::move(name)) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  // The parameter order, from parameterOrder or else from paramorder.
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const WsdlOperationMessage& Input() const { return input_; }
  const WsdlOperationMessage& Output() const { return output_; }
  const RecordMap<WsdlFault>& Faults() const { return faults_; }
  const WsdlFault* FindFault(std::u16string_view name) const { return FindRecord(faults_, name); }

  // The attribute text as written, and the position of each name in it.
  const std::u16string& ParameterOrder() const { return parameterOrder_; }
  const ParameterPositions& Positions() const { return positions_; }
  std::optional<std::int32_t> PositionOf(std::u16string_view partName) const;

 private:
  std::u16string name_;
  WsdlOperationMessage input_{u"input"};
  WsdlOperationMessage output_{u"output"};
  RecordMap<WsdlFault> faults_;
  std::u16string parameterOrder_;
  ParameterPositions positions_;
  std::unique_ptr<ElementHandler> discarded_;
};

class WsdlPortType final : public ElementHandler {
 public:
  explicit WsdlPortType(std::u16string name) : name_(std::move(name)) {}

  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  const std::u16string& Name() const { return name_; }
  const RecordMap<WsdlOperation>& Operations() const { return operations_; }
  const WsdlOperation* FindOperation(std::u16string_view name) const { return FindRecord(operations_, name); }

 private:
  std::u16string name_;
  RecordMap<WsdlOperation> operations_;
  std::unique_ptr<ElementHandler> discarded_;
};

// Splits a parameter order at single spaces: each non-empty token takes the next
// position, empty tokens take none, and a repeated name keeps its first position while
// the count still advances.
ParameterPositions SplitParameterOrder(std::u16string_view text);

}  // namespace kx
