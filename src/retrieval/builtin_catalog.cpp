#include "retrieval/builtin_catalog.h"

#include <cstddef>

namespace kx {
namespace {

// A compiled-in file, read as size bytes starting at bytes; name is what kStandardAddresses refers
// to.
struct EmbeddedFile {
  const char* name;
  const char* bytes;
  std::size_t size;
};

#include "retrieval/standard_schemas.inc"

// Every address each schema is published or referenced under. Descriptions name the
// WSDL, SOAP and WS-Addressing schemas by their namespace as often as by a file.
struct StandardAddress {
  std::string_view address;
  std::string_view file;
};

constexpr StandardAddress kStandardAddresses[] = {
    {"http://www.w3.org/2001/xml.xsd", "xml.xsd"},
    {"http://www.w3.org/2001/03/xml.xsd", "xml.xsd"},
    {"http://www.w3.org/2004/10/xml.xsd", "xml.xsd"},
    {"http://www.w3.org/2007/08/xml.xsd", "xml.xsd"},
    {"http://www.w3.org/2009/01/xml.xsd", "xml.xsd"},
    {"http://www.w3.org/2001/XMLSchema.xsd", "XMLSchema.xsd"},
    {"http://schemas.xmlsoap.org/wsdl/", "wsdl.xsd"},
    {"http://schemas.xmlsoap.org/wsdl/2004-08-24.xsd", "wsdl.xsd"},
    {"http://schemas.xmlsoap.org/wsdl/soap/", "wsdl-soap.xsd"},
    {"http://schemas.xmlsoap.org/wsdl/soap/2003-02-11.xsd", "wsdl-soap.xsd"},
    {"http://schemas.xmlsoap.org/wsdl/soap12/", "wsdl-soap12.xsd"},
    {"http://schemas.xmlsoap.org/wsdl/soap12/wsdl11soap12.xsd", "wsdl-soap12.xsd"},
    {"http://schemas.xmlsoap.org/soap/encoding/", "soap-encoding.xsd"},
    {"http://schemas.xmlsoap.org/soap/encoding", "soap-encoding.xsd"},
    {"http://schemas.xmlsoap.org/ws/2004/08/addressing", "ws-addressing-2004-08.xsd"},
    {"http://schemas.xmlsoap.org/ws/2004/08/addressing/", "ws-addressing-2004-08.xsd"},
    {"http://www.w3.org/2005/08/addressing/ws-addr.xsd", "ws-addr.xsd"},
    {"http://www.w3.org/2006/03/addressing/ws-addr.xsd", "ws-addr.xsd"},
    {"http://www.w3.org/2005/08/addressing", "ws-addr.xsd"},
    {"http://www.w3.org/2005/08/addressing/", "ws-addr.xsd"},
    {"http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd", "xmldsig-core-schema.xsd"},
    {"http://www.w3.org/TR/xmldsig-core/xmldsig-core-schema.xsd", "xmldsig-core-schema.xsd"},
    {"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd",
     "oasis-200401-wss-wssecurity-utility-1.0.xsd"},
    {"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd",
     "oasis-200401-wss-wssecurity-secext-1.0.xsd"},
    {"http://www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd", "xenc-schema.xsd"},
    {"http://docs.oasis-open.org/ws-dd/discovery/1.1/os/wsdd-discovery-1.1-schema-os.xsd",
     "wsdd-discovery-1.1-schema-os.xsd"},
};

constexpr std::string_view kHttp = "http://";

// A linear search by exact file name; an unknown name answers the empty view.
std::string_view TextOf(std::string_view file) {
  for (const EmbeddedFile& embedded : kEmbeddedFiles) {
    if (file == embedded.name) return {embedded.bytes, embedded.size};
  }
  return {};
}

void AddEmbedded(Catalog& catalog, std::string address, std::string_view text) {
  catalog.Add({CatalogEntryKind::System, std::move(address), {}, text});
}

Catalog MakeBuiltinCatalog() {
  Catalog catalog(kBuiltInOrigin);
  for (const StandardAddress& standard : kStandardAddresses) {
    const std::string_view text = TextOf(standard.file);
    // A file missing from the embedded set, or an empty one, adds no entries for that address.
    if (text.empty()) continue;
    AddEmbedded(catalog, std::string(standard.address), text);
    // The same hosts answer over https:// with the same documents.
    AddEmbedded(catalog, "https://" + std::string(standard.address.substr(kHttp.size())), text);
  }
  return catalog;
}

}  // namespace

const Catalog& BuiltinCatalog() {
  // A function-local static is built on the first call, initialised once even under concurrent
  // callers, and kept until exit.
  static const Catalog catalog = MakeBuiltinCatalog();
  return catalog;
}

std::vector<EmbeddedSchema> EmbeddedSchemas() {
  std::vector<EmbeddedSchema> schemas;
  for (const EmbeddedFile& embedded : kEmbeddedFiles)
    schemas.push_back({embedded.name, {embedded.bytes, embedded.size}});
  return schemas;
}

}  // namespace kx
