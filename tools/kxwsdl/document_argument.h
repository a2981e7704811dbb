// The LOCATION argument of the commands that read a description: a URL, a local path,
// or "-" for the document on standard input.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "component/wsdl_client.h"
#include "load_errors.h"

namespace kx::cli {

// The argument that names standard input.
inline constexpr char kStandardInputArgument[] = "-";

// The location a document from standard input is loaded under: a file:// location in the
// current folder, so that its relative references are read from the current folder, as
// those of a document named by a relative path there would be.
inline constexpr char kStandardInputLocation[] = "file://(standard input)";

// LoadDocumentArgument()
//
// Loads the document the argument names into the client: for "-", the whole of `in`
// (at most the client's largest document size), otherwise the location LocationOf()
// makes of it. On failure, says why (see ExplainLoad); a document from standard input is
// named "standard input" there.
std::optional<ToolLoadFailure> LoadDocumentArgument(WsdlClient& client, const std::string& argument, std::istream& in);

}  // namespace kx::cli
