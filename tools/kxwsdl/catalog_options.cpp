// Catalog options on the command line and their way into the client.
#include "catalog_options.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "component/wsdl_client.h"
#include "retrieval/builtin_catalog.h"
#include "xml/catalog_reader.h"

namespace kx::cli {

namespace {

// Blanks, tabs and both line-end characters all separate entries, so a list spread over several
// lines or padded with runs of spaces splits the same way as a single-spaced one.
bool IsListSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Separators only end an entry and never make one, so "a.xml  b.xml\n" gives {"a.xml", "b.xml"},
// and an empty or all-blank text gives no entries.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (!IsListSeparator(c)) {
      item.push_back(c);
    } else if (!item.empty()) {
      items.push_back(std::move(item));
      // A moved-from string is valid but its contents are unspecified, so it is cleared before the
      // next entry is built in it.
      item.clear();
    }
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

const char* CatalogFilesEnvironment() {
#ifdef _WIN32
  // On Windows the environment variable is never read, so only --catalog files are user catalogs
  // there.
  return nullptr;
#else
  return std::getenv(kCatalogFilesVariable);
#endif
}

}  // namespace

void AddCatalogOptions(CLI::App& command, CatalogOptions& catalogs) {
  command.add_option("--catalog", catalogs.files, "An XML catalog file consulted before the built-in one (repeatable)")
      ->allow_extra_args(false);
  command.add_flag("--no-catalog", catalogs.noBuiltin,
                   "Read the standard schemas from their addresses, not from the built-in catalog, and ignore "
                   "$XML_CATALOG_FILES");
}

std::vector<std::string> CatalogFileList(const CatalogOptions& catalogs, const char* environmentValue) {
  std::vector<std::string> files = catalogs.files;
  // --no-catalog drops the variable too, and an unset variable (null) adds nothing to the
  // --catalog files.
  if (catalogs.noBuiltin || environmentValue == nullptr) return files;
  for (std::string& file : SplitList(environmentValue)) files.push_back(std::move(file));
  return files;
}

std::optional<std::string> ApplyCatalogOptions(const CatalogOptions& catalogs, CatalogSet& set, WsdlClient& client) {
  std::vector<const Catalog*> chosen;
  for (const std::string& file : CatalogFileList(catalogs, CatalogFilesEnvironment())) {
    CatalogReadResult read = LoadCatalogFile(file);
    // The first unreadable file stops the loop before SetCatalogs, so the client keeps its old
    // catalogs, though the set may already own the catalogs read before it.
    if (!read.catalog) return "catalog " + read.error;
    // The pointer is taken before the move, and moving the unique_ptr into the set keeps the
    // catalog at the same address, so it stays valid while the set lives.
    chosen.push_back(read.catalog.get());
    set.user.push_back(std::move(read.catalog));
  }
  // The built-in catalog goes last, so every user catalog is consulted before it.
  if (!catalogs.noBuiltin) chosen.push_back(&BuiltinCatalog());
  client.SetCatalogs(std::move(chosen));
  return std::nullopt;
}

}  // namespace kx::cli
