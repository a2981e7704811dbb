// Clients left to the end of the process stay reachable from a list that is never freed:
// LeakSanitizer counts memory that a global still points to as in use, not as leaked,
// and the list has no destructor that could run before its check at exit.
#include "client_lifetime.h"

#include <vector>

namespace kx::cli {

namespace {

std::vector<WsdlClient*>& LeftClients() {
  static auto* const clients = new std::vector<WsdlClient*>();
  return *clients;
}

}  // namespace

CommandClient::CommandClient(ClientEnd end) : client_(std::make_unique<WsdlClient>()), end_(end) {}

CommandClient::~CommandClient() {
  if (end_ != ClientEnd::LeaveToProcessEnd) return;
  // Reserving first means a failed allocation here frees the client as usual instead of
  // throwing out of a destructor.
  std::vector<WsdlClient*>& clients = LeftClients();
  try {
    clients.reserve(clients.size() + 1);
  } catch (...) {
    return;
  }
  clients.push_back(client_.release());
}

std::size_t ClientsLeftToProcessEnd() { return LeftClients().size(); }

}  // namespace kx::cli
