// A TCP client driven by readiness events (connected, readable, writable, closed) with a
// time limit on each single wait, on top of the platform's socket events (Winsock event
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
inline constexpr std::int32_t kErrorWouldBlock = platform::kSocketWouldBlock;
inline constexpr std::int32_t kErrorNetworkDown = platform::kSocketNetworkDown;
inline constexpr std::int32_t kErrorAddressNotAvailable = platform::kSocketAddressNotAvailable;
inline constexpr std::int32_t kErrorAlreadyConnected = platform::kSocketAlreadyConnected;
inline constexpr std::int32_t kErrorConnectionRefused = platform::kSocketConnectionRefused;
inline constexpr std::int32_t kErrorNotInitialised = platform::kSocketNotInitialised;
// Not a socket error: a wait ended without any event within the time limit.
inline constexpr std::int32_t kErrorWaitTimeout = 258;

class EventSocket {
 public:
  // Starts the platform's socket layer; the object is unusable (every Run fails) when
  // that fails, with the layer's error as the last error.
  explicit EventSocket(std::int32_t timeoutMs);
  // The same over the given socket events (tests drive the exchange with canned ones).
  EventSocket(std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events);
  virtual ~EventSocket();
  EventSocket(const EventSocket&) = delete;
  EventSocket& operator=(const EventSocket&) = delete;

  // Connects to the IPv4 address and port (both in host byte order) and drives the event
  // loop until an event operation ends the exchange or the peer closes (true), or the
  // exchange fails (false, the reason in LastError).
  bool Run(std::uint32_t address, std::uint16_t port);

  // Sends now as far as the socket takes it, queueing the rest (all of it when bytes
  // are already queued); false after a send error.
  bool Send(const char* bytes, std::size_t length);
  // One receive call; a would-block gives true with zero bytes, an error false.
  bool Receive(char* buffer, std::size_t capacity, std::size_t& count);

  // 0, a socket error number, or 258 after a wait timed out.
  std::int32_t LastError() const { return lastError_; }
  bool Initialised() const { return initialised_; }
  bool Busy() const { return busy_; }
  std::int32_t TimeoutMs() const { return timeout_; }
  // Bytes waiting in the pending-send queue.
  std::size_t PendingBytes() const;

 protected:
  // Never called by the event loop; kept as the spare event operation.
  virtual bool OnSpare() { return true; }
  // The event operations: true goes on, false ends the exchange (Run answers true).
  virtual bool OnConnected() { return true; }
  virtual bool OnReadable() { return true; }
  virtual bool OnWritable() { return true; }
  virtual void OnClosed() {}

  // Frees every queued buffer.
  void ClearPending() { pending_.clear(); }
  void SetLastError(std::int32_t error) { lastError_ = error; }
  // For derived classes that need the platform's services beyond the exchange (host
  // lookup).
  platform::SocketEvents& Events() { return *events_; }

 private:
  // Bytes still to be sent, in sending order; `sent` of the front record have gone.
  struct Pending {
    std::string data;
    std::size_t sent = 0;
  };
  // Sends the queue front to back; false after a send error other than would-block.
  bool FlushPending();
  // Reads what is still waiting after the peer closed; false when OnReadable ended the
  // exchange.
  bool DrainBeforeClose();
  void Close();
  bool Fail(std::int32_t error);

  std::int32_t lastError_ = 0;
  bool initialised_ = false;
  bool busy_ = false;
  std::int32_t timeout_;
  bool socketOpen_ = false;
  std::unique_ptr<platform::SocketEvents> events_;
  std::deque<Pending> pending_;
  // What the receive calls made inside one OnReadable call gave, for the drain.
  std::size_t receiveCalls_ = 0;
  std::size_t receivedBytes_ = 0;
  bool receiveFailed_ = false;
};

}  // namespace kx
