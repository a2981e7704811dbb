// What both whole-road fuzz targets do with a loaded description: the proxy of every port
// and the structure sources. Faults are answers, not findings.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "component/wsdl_client.h"
#include "wsdl/wsdl_model.h"

namespace kx::fuzz {

inline void GenerateEverything(kx::WsdlClient& client) {
  std::vector<std::pair<std::u16string, std::u16string>> ports;
  for (const auto& [serviceName, service] : client.Model()->Definitions().Services()) {
    for (const auto& [portName, port] : service->Ports()) ports.emplace_back(serviceName, portName);
  }
  for (const auto& [service, port] : ports) {
    if (!client.SelectServicePort(service, port)) continue;
    std::u16string text;
    try {
      client.Description(u"Proxy", kx::codegen::GenerationSettings{}, text);
    } catch (const kx::ZRWebServicesDescFault&) {
    }
  }
  try {
    client.StructDefinitions();
  } catch (const kx::ZRWebServicesDescFault&) {
  }
}

}  // namespace kx::fuzz
