// The catalog the engine carries: the standard schemas that descriptions import by their
// web address (the XML namespace, XML Schema, WSDL and its SOAP bindings, SOAP encoding,
// WS-Addressing, XML Signature, WS-Security), compiled in, so that such imports read
// without the network.
#pragma once

#include <string_view>
#include <vector>

#include "retrieval/catalog.h"

namespace kx {

// The built-in catalog; it lives as long as the process.
const Catalog& BuiltinCatalog();

struct EmbeddedSchema {
  std::string_view name;  // the file name in the source tree
  std::string_view text;
};

// Every schema compiled into the engine, each once.
std::vector<EmbeddedSchema> EmbeddedSchemas();

}  // namespace kx
