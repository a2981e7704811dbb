// The catalogs of the commands that read a description: user catalog files, from
// --catalog FILE (repeatable) and, off Windows, the space-separated list in
// $XML_CATALOG_FILES, consulted first; then the built-in catalog, unless --no-catalog
// turns it off together with the environment variable.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "retrieval/catalog.h"

namespace CLI {
class App;
}

namespace kx {
class WsdlClient;
}

namespace kx::cli {

inline constexpr char kCatalogFilesVariable[] = "XML_CATALOG_FILES";

struct CatalogOptions {
  std::vector<std::string> files;  // paths or file:// locations, in the order given
  bool noBuiltin = false;
};

// The catalogs one command reads, owned for as long as the client uses them.
struct CatalogSet {
  std::vector<std::unique_ptr<Catalog>> user;
};

// AddCatalogOptions()
//
// Adds --catalog FILE (repeatable) and --no-catalog to the command.
void AddCatalogOptions(CLI::App& command, CatalogOptions& catalogs);

// CatalogFileList()
//
// The catalog files to read: those of --catalog, then those the environment variable's
// value names (null: unset), unless the built-in catalog is turned off, which turns the
// variable off too.
std::vector<std::string> CatalogFileList(const CatalogOptions& catalogs, const char* environmentValue);

// ApplyCatalogOptions()
//
// Reads every catalog file into the set and gives the client its catalogs: the user's in
// order, then the built-in one unless turned off. Returns the explanation when a catalog
// file cannot be read or is not a catalog; the client is left unchanged then.
std::optional<std::string> ApplyCatalogOptions(const CatalogOptions& catalogs, CatalogSet& set, WsdlClient& client);

}  // namespace kx::cli
