// How long the client of one command lives. A loaded description is a tree of many small
// allocations; freeing them one by one at the end of a run costs about as much as a
// tenth of reading the document, and the operating system takes the whole address space
// back at once anyway. The tool therefore leaves its client to the end of the process
// once everything is written, as compilers leave their syntax trees. In-process callers
// (the tests) free it as usual, so that LeakSanitizer still checks what the engine
// allocates and frees.
#pragma once

#include <cstddef>
#include <memory>

#include "component/wsdl_client.h"

namespace kx::cli {

enum class ClientEnd {
  Free,               // destroyed when the command returns
  LeaveToProcessEnd,  // kept reachable until the process exits, never destroyed
};

// Holds the client of one command and ends it as asked when the command returns, on
// every path, after the command has written what it writes.
class CommandClient {
 public:
  explicit CommandClient(ClientEnd end);
  ~CommandClient();
  CommandClient(const CommandClient&) = delete;
  CommandClient& operator=(const CommandClient&) = delete;

  WsdlClient& operator*() const { return *client_; }
  WsdlClient* operator->() const { return client_.get(); }

 private:
  std::unique_ptr<WsdlClient> client_;
  ClientEnd end_;
};

// How many clients have been left to the end of the process so far.
std::size_t ClientsLeftToProcessEnd();

}  // namespace kx::cli
