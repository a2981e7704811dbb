// The proxy class source of the selected port, in the host's export format.
#pragma once

#include <string>
#include <vector>

#include "codegen/generation_report.h"
#include "codegen/generation_settings.h"
#include "codegen/source_text.h"

namespace kx {
class WsdlDefinitions;
}

namespace kx::codegen {

class GenerationContext;

// What the proxy is generated for: the selection a ReadServiceDesc left behind.
struct ProxyTarget {
  std::u16string proxyName;
  std::u16string service;
  std::u16string port;
  std::u16string endpoint;  // the address location of the selected port
};

// The proxy class text, or false (and an empty text) when the selected port, its binding,
// its port type or an operation's signature cannot be found. Faults of type mapping pass.
// The text depends on nothing but the definitions, the target and the settings.
bool GenerateProxySource(WsdlDefinitions& definitions, const ProxyTarget& target, const GenerationSettings& settings,
                         std::u16string& text);
// GenerateProxySource and, when it gives a text, GenerateStructureSources in one
// generation, which works out the types and structure members both describe once. The
// texts, the flag and the faults are those of the two calls made one after the other.
bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, std::u16string& text,
                                      std::vector<std::u16string>& structures);

// GenerateProxyAndStructureSources with the texts handed to the sink as they are made,
// so that none of them need be held whole: the proxy in pieces of whole lines, then each
// structure source, EndText after each. False leaves the sink untouched; a fault may
// leave it with part of the texts, which its owner drops.
bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, TextSink& sink);

// The same, telling the report where a fault that passes was raised and, when it has a
// leave-out list, leaving out what cannot be declared (see GenerationReport). The texts
// and faults are those above for a report without a list.
bool GenerateProxyAndStructureSources(WsdlDefinitions& definitions, const ProxyTarget& target,
                                      const GenerationSettings& settings, TextSink& sink, GenerationReport& report);

// The same within a generation that has its type prefixes already.
bool GenerateProxySource(GenerationContext& context, const ProxyTarget& target, const GenerationSettings& settings,
                         std::u16string& text);

}  // namespace kx::codegen
