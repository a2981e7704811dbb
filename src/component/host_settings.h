// The generation settings the host keeps in its initialisation file: "kx.ini" beside the
// running executable, section "Web Service", key "OmitSoapParameterType". Read here, at
// the edge, so that generation itself depends only on what it is handed.
#pragma once

#include <string>

#include "codegen/generation_settings.h"

namespace kx {

// The settings of kx.ini beside the executable of the running process, read anew at
// each call.
codegen::GenerationSettings HostGenerationSettings();

// The same for the executable of that file name: "kx.ini" in its directory (the part up
// to and including the last directory separator of the platform), or without a
// directory when the name has no separator. The defaults for an empty file name.
codegen::GenerationSettings HostGenerationSettingsBeside(const std::u16string& executableFileName);

// The integer of a key in an ini file read with the platform's rules: section and key
// names compared ignoring ASCII case, the leading integer of the value, the default when
// the file, section or key is missing.
int ReadIniInteger(const std::string& fileName, const std::u16string& section, const std::u16string& key, int fallback);

}  // namespace kx
