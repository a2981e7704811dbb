// Every object is built key by key in the order the schema documents, so that programs
// and people reading the output find the keys where the README says they are.
#include "inspect_json.h"

#include <ostream>
#include <string>

#include "base/utf8.h"

namespace kx::cli {

namespace {

using Json = nlohmann::ordered_json;

// Each UTF-16 text of the report is turned into UTF-8 here, because the JSON strings are written
// as UTF-8.
std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

// An absent text becomes null and a present one a string, so an empty text stays distinct from
// none: a soapAction of "" means the binding gave an empty action, while null means it gave none.
Json TextOrNull(const std::optional<std::u16string>& text) { return text ? Json(U8(*text)) : Json(nullptr); }

// Each service becomes {name, ports}. Each port holds name, address, binding, bindingNamespace and
// soapVersion, in that order.
Json ServicesJson(const std::vector<ServiceReport>& services) {
  Json list = Json::array();
  for (const ServiceReport& service : services) {
    Json ports = Json::array();
    for (const PortReport& port : service.ports) {
      Json entry;
      entry["name"] = U8(port.name);
      entry["address"] = U8(port.address);
      entry["binding"] = U8(port.binding.localName);
      entry["bindingNamespace"] = U8(port.binding.namespaceUri);
      // soapVersion is already narrow text. It is "" for a port without an address.
      entry["soapVersion"] = port.soapVersion;
      ports.push_back(std::move(entry));
    }
    Json entry;
    entry["name"] = U8(service.name);
    entry["ports"] = std::move(ports);
    list.push_back(std::move(entry));
  }
  return list;
}

// "type" and "typeNamespace" of a name.
void AddType(Json& object, const QualifiedName& type) {
  // Parameters, the return, headers and structure members all carry their type through this
  // helper, so the two keys stay side by side in every object.
  object["type"] = U8(type.localName);
  object["typeNamespace"] = U8(type.namespaceUri);
}

Json ParametersJson(const std::vector<ParameterReport>& parameters) {
  Json list = Json::array();
  for (const ParameterReport& parameter : parameters) {
    Json entry;
    entry["name"] = U8(parameter.name);
    AddType(entry, parameter.type);
    entry["array"] = parameter.array;
    list.push_back(std::move(entry));
  }
  return list;
}

// The key is still written, as null, when the operation has no return type, so readers find the
// same keys on every operation.
Json ReturnJson(const std::optional<ReturnReport>& returned) {
  if (!returned) return nullptr;
  Json entry;
  AddType(entry, returned->type);
  entry["array"] = returned->array;
  return entry;
}

Json HeadersJson(const std::vector<HeaderReport>& headers) {
  Json list = Json::array();
  for (const HeaderReport& header : headers) {
    Json entry;
    entry["direction"] = header.direction;
    entry["part"] = U8(header.part);
    entry["message"] = U8(header.message.localName);
    entry["use"] = U8(header.use);
    AddType(entry, header.type);
    // An empty name gives empty strings here rather than null. That happens when the header's
    // message or part is not found.
    entry["element"] = U8(header.element.localName);
    entry["elementNamespace"] = U8(header.element.namespaceUri);
    list.push_back(std::move(entry));
  }
  return list;
}

Json FaultsJson(const std::vector<FaultReport>& faults) {
  Json list = Json::array();
  for (const FaultReport& fault : faults) {
    Json entry;
    entry["name"] = U8(fault.name);
    // Only the local name of the fault's message is written; its namespace is left out.
    entry["message"] = U8(fault.message.localName);
    list.push_back(std::move(entry));
  }
  return list;
}

// The keys are inserted in this fixed order. The ordered JSON type keeps that order when dumping.
Json OperationJson(const OperationReport& operation) {
  Json entry;
  entry["name"] = U8(operation.name);
  entry["soapAction"] = TextOrNull(operation.soapAction);
  entry["style"] = U8(operation.style);
  entry["use"] = U8(operation.use);
  entry["namespace"] = U8(operation.namespaceUri);
  entry["input"] = ParametersJson(operation.input);
  entry["output"] = ParametersJson(operation.output);
  entry["returnType"] = ReturnJson(operation.returnType);
  entry["headers"] = HeadersJson(operation.headers);
  entry["faults"] = FaultsJson(operation.faults);
  return entry;
}

// "name" and "namespace" of a declared type.
Json NamedJson(const QualifiedName& name) {
  Json entry;
  entry["name"] = U8(name.localName);
  entry["namespace"] = U8(name.namespaceUri);
  return entry;
}

Json StructuresJson(const std::vector<StructureReport>& structures) {
  Json list = Json::array();
  for (const StructureReport& structure : structures) {
    // The entry starts from NamedJson, so "name" and "namespace" come before the type-specific
    // keys.
    Json entry = NamedJson(structure.name);
    Json members = Json::array();
    for (const MemberReport& member : structure.members) {
      Json item;
      item["name"] = U8(member.name);
      AddType(item, member.type);
      item["array"] = member.array;
      members.push_back(std::move(item));
    }
    entry["members"] = std::move(members);
    list.push_back(std::move(entry));
  }
  return list;
}

Json ArraysJson(const std::vector<ArrayReport>& arrays) {
  Json list = Json::array();
  for (const ArrayReport& array : arrays) {
    Json entry = NamedJson(array.name);
    entry["itemType"] = U8(array.itemType.localName);
    entry["itemTypeNamespace"] = U8(array.itemType.namespaceUri);
    entry["dimensions"] = array.dimensions;
    list.push_back(std::move(entry));
  }
  return list;
}

Json EnumerationsJson(const std::vector<EnumerationReport>& enumerations) {
  Json list = Json::array();
  for (const EnumerationReport& enumeration : enumerations) {
    Json entry = NamedJson(enumeration.name);
    entry["base"] = U8(enumeration.base.localName);
    entry["baseNamespace"] = U8(enumeration.base.namespaceUri);
    Json values = Json::array();
    for (const std::u16string& value : enumeration.values) values.push_back(U8(value));
    entry["values"] = std::move(values);
    list.push_back(std::move(entry));
  }
  return list;
}

// This is null unless types were collected, which happens only when the inspect command was asked
// for them.
Json TypesJson(const std::optional<TypesReport>& types) {
  if (!types) return nullptr;
  Json entry;
  entry["structures"] = StructuresJson(types->structures);
  entry["arrays"] = ArraysJson(types->arrays);
  entry["enumerations"] = EnumerationsJson(types->enumerations);
  // fault uses TextOrNull, so it is null when no fault text was recorded.
  entry["fault"] = TextOrNull(types->fault);
  return entry;
}

}  // namespace

// catalogResolved and operations are set to empty arrays before their loops. Without that they
// would stay [] only by chance; with it they fix the key's position and show [] rather than null
// when nothing was resolved or no port was chosen.
Json InspectJson(const Report& report) {
  Json root;
  root["targetNamespace"] = U8(report.targetNamespace);
  root["catalogResolved"] = Json::array();
  for (const CatalogResolved& entry : report.catalogResolved) {
    Json resolved;
    // The catalog entries are already narrow strings and are written without conversion.
    resolved["address"] = entry.address;
    resolved["resolvedTo"] = entry.resolvedTo;
    root["catalogResolved"].push_back(std::move(resolved));
  }
  root["services"] = ServicesJson(report.services);
  // service and port are empty strings when no port was chosen; operations then stays [].
  root["service"] = U8(report.service);
  root["port"] = U8(report.port);
  root["bindingStyle"] = U8(report.bindingStyle);
  root["transport"] = U8(report.transport);
  root["operations"] = Json::array();
  for (const OperationReport& operation : report.operations) root["operations"].push_back(OperationJson(operation));
  root["types"] = TypesJson(report.types);
  return root;
}

void WriteInspectJson(const Report& report, std::ostream& out) {
  // The dump is indented by two spaces and keeps non-ASCII as is. The replace handler writes
  // U+FFFD for invalid UTF-8 instead of throwing, and a newline ends the object.
  out << InspectJson(report).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace kx::cli
