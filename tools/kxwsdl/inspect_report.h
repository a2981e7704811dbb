// What `kxwsdl inspect` collects about a description before writing it: plain records,
// filled by the collectors (inspect_collector, inspect_types) and read by the text and
// JSON writers, so that both forms show the same answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "retrieval/catalog.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/qualified_name.h"

namespace kx::cli {

struct PortReport {
  std::u16string name;
  std::u16string address;
  QualifiedName binding;
  std::string soapVersion;
};

struct ServiceReport {
  std::u16string name;
  std::vector<PortReport> ports;
};

struct ParameterReport {
  std::u16string name;
  QualifiedName type;  // empty when the type does not resolve
  bool array = false;  // the proxy declares the parameter as an array
};

struct HeaderReport {
  std::string direction;
  std::u16string part;
  QualifiedName message;
  std::u16string use;
  QualifiedName type;
  // The element of the header part; shown instead of the type when its type is
  // anonymous, which the type rule does not name.
  QualifiedName element;
};

struct FaultReport {
  std::u16string name;
  QualifiedName message;
};

struct ReturnReport {
  QualifiedName type;
  bool array = false;
};

struct OperationReport {
  std::u16string name;
  // Without the quotes the binding keeps around it; absent without a soap:operation
  // action.
  std::optional<std::u16string> soapAction;
  std::u16string style;
  std::u16string use;
  std::u16string namespaceUri;
  std::vector<ParameterReport> input;
  std::vector<ParameterReport> output;
  std::optional<ReturnReport> returnType;
  std::vector<HeaderReport> headers;
  std::vector<FaultReport> faults;
};

// The types generation declares (see inspect_types.h).
struct MemberReport {
  std::u16string name;
  QualifiedName type;
  bool array = false;  // the member repeats, or its element's shape is an array
};

struct StructureReport {
  QualifiedName name;  // nested structures are named "Outer__Member"
  std::vector<MemberReport> members;
};

struct ArrayReport {
  QualifiedName name;
  QualifiedName itemType;  // empty when the array names no item type
  std::int32_t dimensions = 1;
};

struct EnumerationReport {
  QualifiedName name;
  QualifiedName base;
  std::vector<std::u16string> values;
};

struct TypesReport {
  std::vector<StructureReport> structures;
  std::vector<ArrayReport> arrays;
  std::vector<EnumerationReport> enumerations;
  // The fault generation would raise on these types ("code: message"); the lists hold
  // what was collected before it.
  std::optional<std::u16string> fault;
};

struct Report {
  std::u16string targetNamespace;
  std::vector<ServiceReport> services;
  std::u16string service;  // the chosen port, when there is one
  std::u16string port;
  std::u16string bindingStyle;
  std::u16string transport;
  std::vector<OperationReport> operations;
  std::vector<CatalogResolved> catalogResolved;  // documents read through a catalog
  // The prefixes the description binds on its definitions element, as loaded: text names
  // types with them.
  UriPrefixMap prefixes;
  std::optional<TypesReport> types;  // with --types
};

}  // namespace kx::cli
