// Event-driven TCP client sockets over IPv4: what the HTTP exchange needs from the
// platform. On Windows this is Winsock 2 with one event object per socket
// (WSAEventSelect); elsewhere a layer of our own over poll that reports the same four
// events with the same meaning:
//   connect  the non-blocking connect finished (with its error, if it failed);
//   read     bytes are waiting to be received;
//   write    the socket can take bytes: once after the connection is made, and again
//            only after a send reported would-block;
//   close    the peer ended the connection (with an error if it was reset); reported once.
// Every error number is the Winsock one (10035 would-block, 10061 refused, ...), on every
// platform.
//
// SocketEvents is an interface so that the exchange above it can also be driven by
// canned events and bytes in tests; CreateSocketEvents gives the platform's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx::platform {

// Winsock error numbers used by the socket layer and the exchange above it.
inline constexpr std::int32_t kSocketInterrupted = 10004;          // WSAEINTR
inline constexpr std::int32_t kSocketInvalidArgument = 10022;      // WSAEINVAL
inline constexpr std::int32_t kSocketWouldBlock = 10035;           // WSAEWOULDBLOCK
inline constexpr std::int32_t kSocketNotASocket = 10038;           // WSAENOTSOCK
inline constexpr std::int32_t kSocketAddressNotAvailable = 10049;  // WSAEADDRNOTAVAIL
inline constexpr std::int32_t kSocketNetworkDown = 10050;          // WSAENETDOWN
inline constexpr std::int32_t kSocketConnectionReset = 10054;      // WSAECONNRESET
inline constexpr std::int32_t kSocketAlreadyConnected = 10056;     // WSAEISCONN
inline constexpr std::int32_t kSocketTimedOut = 10060;             // WSAETIMEDOUT
inline constexpr std::int32_t kSocketConnectionRefused = 10061;    // WSAECONNREFUSED
inline constexpr std::int32_t kSocketVersionNotSupported = 10092;  // WSAVERNOTSUPPORTED
inline constexpr std::int32_t kSocketNotInitialised = 10093;       // WSANOTINITIALISED

// The network events, as bits of SocketEventRecord::occurred and of the interest mask.
enum SocketEventBits : std::uint32_t {
  kSocketConnectEvent = 1u << 0,
  kSocketReadEvent = 1u << 1,
  kSocketWriteEvent = 1u << 2,
  kSocketCloseEvent = 1u << 3,
};

// The events one wait found, each with its error number (0 for none).
struct SocketEventRecord {
  std::uint32_t occurred = 0;
  std::int32_t connectError = 0;
  std::int32_t readError = 0;
  std::int32_t writeError = 0;
  std::int32_t closeError = 0;
};

enum class SocketWaitOutcome {
  Events,    // the record tells which (possibly none: wait again)
  TimedOut,  // nothing happened within the time limit
  Failed,    // the wait or the reading of the events failed; the error tells why
};

// An owned copy of a host entry from the platform's IPv4 name lookup.
struct HostEntry {
  std::string name;                    // official name
  std::vector<std::string> aliases;    // alias names
  std::int16_t addressType = 0;        // AF_INET
  std::int16_t addressLength = 0;      // 4
  std::vector<std::string> addresses;  // each addressLength bytes, network byte order
};

// One client socket with its event object. Calls that answer an int32 answer 0 or a
// Winsock error number.
class SocketEvents {
 public:
  virtual ~SocketEvents() = default;

  // Starts the socket library in version 2.0 (10092 when it offers another) and
  // creates the event object. Called once, before everything else.
  virtual std::int32_t Start() = 0;
  // Closes the socket if open, destroys the event object and releases the library;
  // only after a successful Start.
  virtual void Stop() = 0;

  // Creates a TCP stream socket for IPv4; any earlier one must be closed.
  virtual std::int32_t Open() = 0;
  // Asks for these events (SocketEventBits) on the event object, replacing the earlier
  // choice; the socket becomes non-blocking.
  virtual std::int32_t Select(std::uint32_t events) = 0;
  // Starts a non-blocking connect to an IPv4 address and port, both in host byte order.
  // A connect under way answers 10035; the connect event tells how it ended.
  virtual std::int32_t Connect(std::uint32_t address, std::uint16_t port) = 0;
  // One send call; sent is what the socket took. 10035 when it takes nothing now.
  virtual std::int32_t Send(const char* bytes, std::size_t length, std::size_t& sent) = 0;
  // One receive call; count 0 without error means the peer closed. 10035 when there is
  // nothing yet.
  virtual std::int32_t Receive(char* buffer, std::size_t capacity, std::size_t& count) = 0;
  // Closes the socket (nothing when none is open).
  virtual void Close() = 0;

  // Waits at most timeoutMs (-1: without limit) for the chosen events and reads which
  // occurred.
  virtual SocketWaitOutcome Wait(std::int32_t timeoutMs, SocketEventRecord& events, std::int32_t& error) = 0;

  // The platform's IPv4 host-name lookup; false when the name is unknown.
  virtual bool LookUpHost(const std::string& name, HostEntry& entry) = 0;
};

// The platform's own socket events (Winsock on Windows, poll elsewhere).
std::unique_ptr<SocketEvents> CreateSocketEvents();

// Converts a dotted IPv4 address ("a.b.c.d" and the shorter forms the platform's
// inet_addr accepts) to host byte order; false when it does not convert.
bool ConvertDottedAddress(const std::string& text, std::uint32_t& address);

}  // namespace kx::platform
