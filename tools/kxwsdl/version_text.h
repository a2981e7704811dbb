// What `kxwsdl --version` prints.
#pragma once

#include <string>

namespace kx::cli {

// "kxwsdl VERSION (REVISION)": the project's version and the short source revision it was
// configured from ("unknown" outside a git checkout, e.g. a source tarball).
std::string VersionText();

}  // namespace kx::cli
