// The proxy class source of the selected port and the structure sources of the model,
// in the host's export format.
#pragma once

#include <string>
#include <vector>

namespace kx {
class WsdlDefinitions;
}

namespace kx::codegen {

// What the proxy is generated for: the selection a ReadServiceDesc left behind.
struct ProxyTarget {
  std::u16string proxyName;
  std::u16string service;
  std::u16string port;
  std::u16string endpoint;  // the address location of the selected port
};

// The proxy class text, or false (and an empty text) when the selected port, its binding,
// its port type or an operation's signature cannot be found. Faults of type mapping pass.
bool GenerateProxySource(WsdlDefinitions& definitions, const ProxyTarget& target, std::u16string& text);

// One structure source per structure of every schema, in generation order.
std::vector<std::u16string> GenerateStructureSources(WsdlDefinitions& definitions);

// The metadata lines of the proxy's variables block.
std::vector<std::u16string> EnumerationLines(const WsdlDefinitions& definitions);
std::vector<std::u16string> StructureLines(const WsdlDefinitions& definitions);

}  // namespace kx::codegen
