// The one switch the proxy generator reads from the host's initialisation file: "kx.ini"
// beside the running executable, section "Web Service", key "OmitSoapParameterType".
#pragma once

#include <string>

namespace kx::codegen {

// True when the key holds a non-zero integer; false when the file, the section or the
// key is missing.
bool OmitSoapParameterType();

// The integer of a key in an ini file read with the platform's rules: section and key
// names compared ignoring ASCII case, the leading integer of the value, the default when
// the file, section or key is missing.
int ReadIniInteger(const std::string& fileName, const std::u16string& section, const std::u16string& key, int fallback);

}  // namespace kx::codegen
