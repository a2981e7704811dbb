// Which port of a description a command works on when the user names none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kx {
class WsdlDefinitions;
}

namespace kx::cli {

struct PortChoice {
  std::u16string service;
  std::u16string port;
};

// The named port (any SOAP version), or else the first SOAP 1.1 port with an address, of
// the named service or else of the first service (in name order) that has one.
std::optional<PortChoice> ChoosePort(const WsdlDefinitions& definitions, const std::optional<std::string>& service,
                                     const std::optional<std::string>& port);

// How many SOAP 1.1 ports with an address the service has (those a port is chosen
// from by default).
std::size_t Soap11PortCount(const WsdlDefinitions& definitions, const std::u16string& service);

// Why no port was chosen, for the user, with the ports the description has and their
// kinds: "no such service or port (service S) (port P); the description's ports:
// S1/P1 (SOAP 1.1), S1/P2 (SOAP 1.2)", or, when none was named, that proxies are
// generated for SOAP 1.1 ports with an address.
std::string NoSuchPortMessage(const WsdlDefinitions& definitions, const std::optional<std::string>& service,
                              const std::optional<std::string>& port);

// The description's ports as "service/port (kind)", separated by ", "; the kind is
// "SOAP 1.1", "SOAP 1.2" or "no SOAP address". "none" without any port.
std::string PortListText(const WsdlDefinitions& definitions);

}  // namespace kx::cli
