// What the host sets for the generation of a proxy, apart from the description and the
// selected port. Generation only reads these; where they come from (the host's
// initialisation file, a command line) is for the caller to decide.
#pragma once

namespace kx::codegen {

struct GenerationSettings {
  // The proxy's variables block declares OmitSoapParameterType = "YES", for the host's
  // runtime to read.
  bool omitSoapParameterType = false;
};

}  // namespace kx::codegen
