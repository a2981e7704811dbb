// `kxwsdl inspect`: what a person wants to see of a description before generating a
// proxy for it: its services and ports, for one port every operation (or one) with its
// SOAP details, parameters and types, and on request the types generation declares, as
// text or as one JSON object.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "catalog_options.h"
#include "client_lifetime.h"
#include "fetch_options.h"

namespace kx::cli {

struct InspectOptions {
  std::string location;  // a URL, a path that becomes a file:// location, or "-" for standard input
  std::optional<std::string> service;
  std::optional<std::string> port;
  std::optional<std::string> operation;  // only this operation of the port
  bool types = false;                    // the structures, arrays and enumerations too
  bool json = false;
  FetchOptions fetch;
  CatalogOptions catalogs;
};

// A plain path becomes the file:// location of its absolute path; anything naming a
// scheme is kept.
std::string LocationOf(const std::string& argument);

// RunInspect()
//
// Reads the description (from `in` when the location is "-") and writes what it holds.
// Returns 0, or 1 after telling on err why the document could not be read or the port or
// operation not be found. The client that holds the description ends as `end` says, once everything is
// written.
int RunInspect(const InspectOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
               ClientEnd end = ClientEnd::Free);

// The same, reading "-" from the process's standard input.
int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err, ClientEnd end = ClientEnd::Free);

}  // namespace kx::cli
