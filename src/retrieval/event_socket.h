// A TCP client driven by readiness events (connected, readable, writable, closed) with a
// time limit on each single wait, on top of the platform's event sockets (Winsock event
// objects on Windows, poll elsewhere). Derived classes react to the events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/socket_events.h"

namespace kx {

// Error numbers as the platform's socket layer gives them.
inline constexpr std::int32_t kErrorWouldBlock = 10035;
inline constexpr std::int32_t kErrorNetworkDown = 10050;
inline constexpr std::int32_t kErrorAddressNotAvailable = 10049;
inline constexpr std::int32_t kErrorAlreadyConnected = 10056;
inline constexpr std::int32_t kErrorNotInitialised = 10093;
inline constexpr std::int32_t kErrorWaitTimeout = 258;

class EventSocket {
 public:
  explicit EventSocket(std::int32_t timeoutMs);
  virtual ~EventSocket();
  EventSocket(const EventSocket&) = delete;
  EventSocket& operator=(const EventSocket&) = delete;

  // Connects to the IPv4 address (network byte order) and port, and drives the event
  // loop until an event operation ends the exchange (true) or it fails (false).
  bool Run(std::uint32_t address, std::uint16_t port);

  // Sends now as far as the socket takes it, queueing the rest.
  bool Send(const char* bytes, std::size_t length);
  // One receive call; a would-block gives true with zero bytes.
  bool Receive(char* buffer, std::size_t capacity, std::size_t& count);

  std::int32_t LastError() const { return lastError_; }
  bool Initialised() const { return initialised_; }

 protected:
  virtual bool OnConnected() { return true; }
  virtual bool OnReadable() { return true; }
  virtual bool OnWritable() { return true; }
  virtual void OnClosed() {}

 private:
  struct Pending {
    std::string data;
  };
  bool FlushPending();
  void Close();

  std::int32_t lastError_ = 0;
  bool initialised_ = false;
  bool busy_ = false;
  std::int32_t timeout_;
  std::unique_ptr<platform::EventSocketHandle> socket_;
  std::deque<Pending> pending_;
};

}  // namespace kx
