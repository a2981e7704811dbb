// A catalog maps the addresses that documents reference to where the documents are
// actually read from: another location (a local copy, a mirror) or a text compiled into
// the engine. Entries follow the XML catalog rules: an exact `system` or `uri` entry wins
// over rewriting; among `rewriteSystem` and `rewriteURI` entries the longest matching
// prefix wins. A reference is both a system identifier and a URI here, since imports
// and includes name a document by either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

enum class CatalogEntryKind { System, Uri, RewriteSystem, RewriteUri };

struct CatalogEntry {
  CatalogEntryKind kind = CatalogEntryKind::System;
  std::string match;          // the whole address, or the prefix for the rewrite kinds
  std::string target;         // the location read instead, or the rewrite prefix
  std::string_view embedded;  // System and Uri only: the document text itself, when not empty
};

// What a catalog made of an address.
struct CatalogResolution {
  std::string location;       // the location to read; the address itself for an embedded text
  std::string_view embedded;  // the document text when the catalog holds it
  std::string origin;         // the catalog that resolved it: "built-in" or the catalog file's location
};

class Catalog {
 public:
  explicit Catalog(std::string origin) : origin_(std::move(origin)) {}

  void Add(CatalogEntry entry) { entries_.push_back(std::move(entry)); }
  const std::vector<CatalogEntry>& Entries() const { return entries_; }
  const std::string& Origin() const { return origin_; }

  // The resolution of the address, or empty when no entry matches it.
  std::optional<CatalogResolution> Resolve(std::string_view address) const;

 private:
  std::string origin_;
  std::vector<CatalogEntry> entries_;
};

// The resolution by the first catalog, in order, that resolves the address.
std::optional<CatalogResolution> ResolveThrough(const std::vector<const Catalog*>& catalogs, std::string_view address);

// Where a load read an address that a catalog resolved: "built-in" for a text the engine
// holds, else the location read.
struct CatalogResolved {
  std::string address;
  std::string resolvedTo;
};

inline constexpr char kBuiltInOrigin[] = "built-in";

}  // namespace kx
