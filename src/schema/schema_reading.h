// Helpers shared by the schema element handlers: attribute lookup across the three XML
// Schema namespaces, qualified-name resolution with its fault, and record allocation.
#pragma once

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component/fault.h"
#include "xml/namespaces.h"
#include "xml/qualified_name.h"
#include "xml/xml_node.h"

namespace kx::schema_reading {

inline constexpr std::u16string_view kSchemaError = u"WSDL Schema Error";

// Raised as a reference: document loading turns it into a failed load.
[[noreturn]] inline void Fail(std::u16string_view message) {
  throw LoadFailure(std::u16string(kSchemaError), std::u16string(message));
}

// An unqualified attribute of a schema element, found under the first of the XML Schema
// namespaces (2001, 1999, 2000/10) that holds it; null when none does.
inline const std::u16string* FindAttribute(const AttributeMap& attributes, std::u16string_view elementName,
                                           std::u16string_view attributeName) {
  if (attributes.empty()) return nullptr;
  for (const std::u16string_view ns : ns::kXsdNamespaces) {
    if (const std::u16string* value = attributes.FindValue(ns, elementName, attributeName)) return value;
  }
  return nullptr;
}

// Resolves a qualified-name value, or fails with the text naming the attribute.
inline QualifiedName Resolve(const std::u16string& value, const PrefixMap& prefixes,
                             std::u16string_view unresolvableMessage) {
  std::optional<QualifiedName> resolved = ResolveQualifiedValue(value, prefixes);
  if (!resolved) Fail(unresolvableMessage);
  return std::move(*resolved);
}

// A new record appended to the list; an allocation failure ends the load like the other
// faults of the schema reader.
template <typename Record, typename... Args>
Record* Append(std::vector<std::unique_ptr<Record>>& list, Args&&... args) {
  try {
    list.push_back(std::make_unique<Record>(std::forward<Args>(args)...));
  } catch (const std::bad_alloc&) {
    throw LoadFailure(MemoryAllocationFault());
  }
  return list.back().get();
}

template <typename Record>
std::unique_ptr<Record> New() {
  try {
    return std::make_unique<Record>();
  } catch (const std::bad_alloc&) {
    throw LoadFailure(MemoryAllocationFault());
  }
}

}  // namespace kx::schema_reading
