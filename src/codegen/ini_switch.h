// The one switch the proxy generator reads from the host's initialisation file: "kx.ini"
// beside the running executable, section "Web Service", key "OmitSoapParameterType".
#pragma once

#include <string>

namespace kx::codegen {

// True when the key holds a non-zero integer; false when the file, the section or the
// key is missing.
bool OmitSoapParameterType();

// The same switch for the executable of that file name: "kx.ini" in its directory (the
// part up to and including the last directory separator of the platform), or without a
// directory when the name has no separator. False for an empty file name.
bool OmitSoapParameterTypeBeside(const std::u16string& executableFileName);

// The integer of a key in an ini file read with the platform's rules: section and key
// names compared ignoring ASCII case, the leading integer of the value, the default when
// the file, section or key is missing.
int ReadIniInteger(const std::string& fileName, const std::u16string& section, const std::u16string& key, int fallback);

}  // namespace kx::codegen
