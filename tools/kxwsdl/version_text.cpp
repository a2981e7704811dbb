// The version is compiled into this file alone (see CMakeLists.txt), so that a new
// revision rebuilds one file.
#include "version_text.h"

#ifndef KX_VERSION
#define KX_VERSION "0.0.0"
#endif
#ifndef KX_REVISION
#define KX_REVISION "unknown"
#endif

namespace kx::cli {

std::string VersionText() { return std::string("kxwsdl ") + KX_VERSION + " (" + KX_REVISION + ")"; }

}  // namespace kx::cli
