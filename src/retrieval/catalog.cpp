/*
 * Resolves an address: exact System or Uri entries first, then the longest matching prefix among
 * the other kinds. ResolveThrough asks several catalogs in turn.
 */
#include "retrieval/catalog.h"

namespace kx {
namespace {

bool IsExact(CatalogEntryKind kind) { return kind == CatalogEntryKind::System || kind == CatalogEntryKind::Uri; }

}  // namespace

std::optional<CatalogResolution> Catalog::Resolve(std::string_view address) const {
  for (const CatalogEntry& entry : entries_) {
    if (!IsExact(entry.kind) || entry.match != address) continue;
    // An exact entry with embedded text answers with the address itself plus the text, ignoring
    // its target.
    if (!entry.embedded.empty()) return CatalogResolution{std::string(address), entry.embedded, origin_};
    return CatalogResolution{entry.target, {}, origin_};
  }
  // The longest prefix wins; of equal ones, the first in the catalog.
  const CatalogEntry* best = nullptr;
  for (const CatalogEntry& entry : entries_) {
    // An empty prefix would match every address, so it is skipped.
    if (IsExact(entry.kind) || entry.match.empty() || !address.starts_with(entry.match)) continue;
    if (best == nullptr || entry.match.size() > best->match.size()) best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  // The unmatched tail is appended to the target: prefix a/ with target b/ maps a/c.xsd to
  // b/c.xsd.
  return CatalogResolution{best->target + std::string(address.substr(best->match.size())), {}, origin_};
}

std::optional<CatalogResolution> ResolveThrough(const std::vector<const Catalog*>& catalogs, std::string_view address) {
  for (const Catalog* catalog : catalogs) {
    if (catalog == nullptr) continue;
    // The first catalog that resolves wins, and null pointers in the list are passed over.
    if (auto resolution = catalog->Resolve(address)) return resolution;
  }
  return std::nullopt;
}

}  // namespace kx
