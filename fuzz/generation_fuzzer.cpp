// libFuzzer target over the whole road from bytes to generated source: the document is
// read from memory, then the proxy of every SOAP 1.1 port and the structure sources are
// generated. Faults are answers, not findings; crashes, leaks and undefined behaviour are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "component/wsdl_client.h"
#include "generate_everything.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kx::WsdlClient client;
  try {
    // A file:// location whose references resolve to nothing on disk.
    if (!client.LoadBytes("file:///nonexistent-fuzz-input/document.wsdl", bytes)) return 0;
  } catch (const kx::ZRWebServicesDescFault&) {
    if (client.Model() == nullptr) return 0;
  }
  if (client.Model() != nullptr) kx::fuzz::GenerateEverything(client);
  return 0;
}
