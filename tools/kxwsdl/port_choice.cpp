// Default port selection shared by the commands.
#include "port_choice.h"

#include "base/utf8.h"
#include "terminal_text.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

// A port is a default candidate only when it is SOAP 1.1 and has a non-empty address location;
// Soap11PortCount and the unnamed-port case of ChoosePort share this test, so the count covers
// exactly the ports the default choice picks from.
bool IsSoap11WithAddress(const WsdlPort& port) {
  return port.Version() == SoapVersion::Soap11 && !port.Address().Location().empty();
}

}  // namespace

std::size_t Soap11PortCount(const WsdlDefinitions& definitions, const std::u16string& service) {
  std::size_t count = 0;
  for (const auto& [serviceName, candidate] : definitions.Services()) {
    // Every service entry with that name is counted, not only the first; no match leaves the count
    // at 0.
    if (serviceName != service) continue;
    for (const auto& [portName, port] : candidate->Ports()) count += IsSoap11WithAddress(*port) ? 1 : 0;
  }
  return count;
}

std::optional<PortChoice> ChoosePort(const WsdlDefinitions& definitions, const std::optional<std::string>& service,
                                     const std::optional<std::string>& port) {
  // Both names are decoded once, before the loops, and compared only when their optional is set.
  const std::u16string wantedService = service ? DecodeUtf8(*service) : std::u16string();
  const std::u16string wantedPort = port ? DecodeUtf8(*port) : std::u16string();
  for (const auto& [serviceName, candidate] : definitions.Services()) {
    if (service && serviceName != wantedService) continue;
    for (const auto& [portName, p] : candidate->Ports()) {
      // A named port matches by name alone, whatever its version or address. Otherwise the first
      // qualifying port wins. The result is the first hit in Services() then Ports() order, so a
      // port name found in two services resolves to the earlier service unless a service is named
      // too.
      if (port ? portName == wantedPort : IsSoap11WithAddress(*p)) return PortChoice{serviceName, portName};
    }
  }
  return std::nullopt;
}

std::string PortListText(const WsdlDefinitions& definitions) {
  std::string list;
  for (const auto& [serviceName, service] : definitions.Services()) {
    for (const auto& [portName, port] : service->Ports()) {
      if (!list.empty()) list += ", ";
      list += TerminalText(serviceName) + "/" + TerminalText(portName);
      // An empty location is tested before the version, so a SOAP 1.1 port without an address
      // reads as "no SOAP address"; any version other than Soap11 is labelled SOAP 1.2.
      if (port->Address().Location().empty()) {
        list += " (no SOAP address)";
      } else {
        list += port->Version() == SoapVersion::Soap11 ? " (SOAP 1.1)" : " (SOAP 1.2)";
      }
    }
  }
  return list.empty() ? "none" : list;
}

std::string NoSuchPortMessage(const WsdlDefinitions& definitions, const std::optional<std::string>& service,
                              const std::optional<std::string>& port) {
  // With nothing named, failure can only mean no port passed IsSoap11WithAddress.
  if (!service && !port) {
    return "no SOAP 1.1 port with an address: proxies are generated for SOAP 1.1 ports; the description's ports: " +
           PortListText(definitions);
  }
  std::string message = "no such service or port";
  // User-given names go through TerminalText like the document's names, so control characters in
  // them print escaped.
  if (service) message += " (service " + TerminalText(*service) + ")";
  if (port) message += " (port " + TerminalText(*port) + ")";
  return message + "; the description's ports: " + PortListText(definitions);
}

}  // namespace kx::cli
