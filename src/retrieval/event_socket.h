// A TCP client driven by readiness events (connected, readable, writable, closed) with a
// time limit on each single wait and, when set, on the whole exchange, on top of the
// platform's socket events (Winsock event objects on Windows, poll elsewhere). Derived
// classes react to the events.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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
// Nor are these; like the wait timeout they take the system's numbers for the same
// condition, which the socket layer never gives.
// The overall time limit of the exchange passed before it ended (ERROR_TIMEOUT).
inline constexpr std::int32_t kErrorRunTimeExceeded = 1460;
// An event operation ran out of memory (ERROR_NOT_ENOUGH_MEMORY).
inline constexpr std::int32_t kErrorOutOfMemory = 8;
// An event operation failed with another exception (ERROR_INTERNAL_ERROR).
inline constexpr std::int32_t kErrorEventOperationFailed = 1359;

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
  // exchange fails (false, the reason in LastError). No exception leaves it: one thrown
  // by an event operation fails the exchange.
  bool Run(std::uint32_t address, std::uint16_t port);

  // Bounds a whole Run, measured on a monotonic clock from its start: each wait lasts at
  // most the time left, and the exchange fails once none is left. Without it (the
  // default) only each single wait is bounded.
  void SetMaxRunTime(std::optional<std::chrono::milliseconds> limit) { maxRunTime_ = limit; }
  std::optional<std::chrono::milliseconds> MaxRunTime() const { return maxRunTime_; }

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
  // The event operations: true goes on, false ends the exchange (Run answers true).
  virtual bool OnConnected() { return true; }
  virtual bool OnReadable() { return true; }
  virtual bool OnWritable() { return true; }
  virtual void OnClosed() {}

  // Frees every queued buffer.
  void ClearPending() { pending_.clear(); }
  // Ends the exchange as failed from inside an event operation, which returns what this
  // answers (false): Run then answers false with the error.
  bool Abort(std::int32_t error) {
    abortError_ = error;
    return false;
  }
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
  // The event loop of Run after the connect has started.
  bool RunEvents();
  // When a Run starting now must end; nothing without an overall limit.
  std::optional<std::chrono::steady_clock::time_point> Deadline() const;
  // How long the next wait may last: the per-wait limit or the time left before the
  // deadline, whichever is shorter; deadlineBinds tells that it is the time left.
  std::int32_t NextWaitMs(std::optional<std::chrono::steady_clock::time_point> deadline, bool& deadlineBinds) const;
  // After an event operation asked to end the exchange: false when it aborted.
  bool EndByOperation();
  void Close();
  bool Fail(std::int32_t error);

  std::int32_t lastError_ = 0;
  bool initialised_ = false;
  bool busy_ = false;
  std::int32_t timeout_;
  std::optional<std::chrono::milliseconds> maxRunTime_;
  std::int32_t abortError_ = 0;
  bool socketOpen_ = false;
  std::unique_ptr<platform::SocketEvents> events_;
  std::deque<Pending> pending_;
  // What the receive calls made inside one OnReadable call gave, for the drain.
  std::size_t receiveCalls_ = 0;
  std::size_t receivedBytes_ = 0;
  bool receiveFailed_ = false;
};

}  // namespace kx
