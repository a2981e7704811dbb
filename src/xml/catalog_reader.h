// Reads XML catalog files (the OASIS format: a `catalog` root in the namespace
// urn:oasis:names:tc:entity:xmlns:xml:catalog) into catalogs. The entries read are
// `system`, `uri`, `rewriteSystem` and `rewriteURI`, at the top or inside `group`;
// other entries (public identifiers, delegation, further catalogs) are left out.
// Targets relative to the catalog resolve against its location, or against the
// `xml:base` in force where the entry stands.
#pragma once

#include <memory>
#include <string>

#include "retrieval/catalog.h"

namespace kx {

inline constexpr char kCatalogNamespace[] = "urn:oasis:names:tc:entity:xmlns:xml:catalog";

struct CatalogReadResult {
  std::unique_ptr<Catalog> catalog;  // null on failure
  std::string error;                 // why, on failure
};

// ReadCatalog()
//
// Reads the catalog held in the bytes as found at the location (a file:// or http://
// location); it becomes the catalog's origin and the base of relative targets. Fails on
// a document that is not well-formed, a root that is not a catalog, or an entry that
// lacks one of its two attributes.
CatalogReadResult ReadCatalog(const std::string& bytes, const std::string& location);

// LoadCatalogFile()
//
// Reads the catalog file named by a path or a file:// location. Fails as ReadCatalog
// does, and on a file that cannot be read or a location of another kind.
CatalogReadResult LoadCatalogFile(const std::string& pathOrLocation);

// CatalogLocationOf()
//
// The location of a catalog named by a path or a file:// location: paths become file://
// locations, anything naming a scheme is kept.
std::string CatalogLocationOf(const std::string& pathOrLocation);

}  // namespace kx
