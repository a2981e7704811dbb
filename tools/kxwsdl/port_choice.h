// Which port of a description a command works on when the user names none.
#pragma once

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

// "no such service or port (service S) (port P)", for the user.
std::string NoSuchPortMessage(const std::optional<std::string>& service, const std::optional<std::string>& port);

}  // namespace kx::cli
