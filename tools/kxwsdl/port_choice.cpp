// Default port selection shared by the commands.
#include "port_choice.h"

#include "base/utf8.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

std::optional<PortChoice> ChoosePort(const WsdlDefinitions& definitions, const std::optional<std::string>& service,
                                     const std::optional<std::string>& port) {
  const std::u16string wantedService = service ? DecodeUtf8(*service) : std::u16string();
  const std::u16string wantedPort = port ? DecodeUtf8(*port) : std::u16string();
  for (const auto& [serviceName, candidate] : definitions.Services()) {
    if (service && serviceName != wantedService) continue;
    for (const auto& [portName, p] : candidate->Ports()) {
      const bool soap11 = p->Version() == SoapVersion::Soap11 && !p->Address().Location().empty();
      if (port ? portName == wantedPort : soap11) return PortChoice{serviceName, portName};
    }
  }
  return std::nullopt;
}

std::string NoSuchPortMessage(const std::optional<std::string>& service, const std::optional<std::string>& port) {
  if (!service && !port) return "no SOAP 1.1 port with an address";
  std::string message = "no such service or port";
  if (service) message += " (service " + *service + ")";
  if (port) message += " (port " + *port + ")";
  return message;
}

}  // namespace kx::cli
