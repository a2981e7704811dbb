// The socket events with Winsock 2: one event object per client, WSAEventSelect for the
// choice of events, WSAWaitForMultipleEvents and WSAEnumNetworkEvents for the wait.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>

#include "platform/socket_events.h"

namespace kx::platform {
namespace {

// Provides the socket layer on Winsock 2, translating the interface's event bits into FD_ masks.
// One event object, made in Start, is tied to the single open socket by WSAEventSelect; Wait
// blocks on that object, then asks WSAEnumNetworkEvents what fired and copies each FD_ bit and its
// error into a SocketEventRecord. The calls run as Start, Open, Select, Connect, then Wait, Send
// and Receive; Stop undoes Start, and the destructor calls it. Error numbers come straight from
// WSAGetLastError, since the interface already speaks in Winsock numbers.
long WinsockEvents(std::uint32_t events) {
  long mask = 0;
  if ((events & kSocketConnectEvent) != 0) mask |= FD_CONNECT;
  if ((events & kSocketReadEvent) != 0) mask |= FD_READ;
  if ((events & kSocketWriteEvent) != 0) mask |= FD_WRITE;
  if ((events & kSocketCloseEvent) != 0) mask |= FD_CLOSE;
  return mask;
}

// At most this much per send or receive call (the calls take an int).
constexpr std::size_t kLargestCall = 0x40000000;

class WinsockSocketEvents final : public SocketEvents {
 public:
  ~WinsockSocketEvents() override { Stop(); }

  std::int32_t Start() override {
    WSADATA data;
    const int started = WSAStartup(MAKEWORD(2, 0), &data);
    if (started != 0) return started;
    // WSAStartup can succeed with a version other than 2.0; that case still needs its matching
    // WSACleanup before it answers 10092.
    if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 0) {
      WSACleanup();
      return kSocketVersionNotSupported;
    }
    event_ = WSACreateEvent();
    if (event_ == WSA_INVALID_EVENT) {
      const std::int32_t error = WSAGetLastError();
      WSACleanup();
      // A failed event creation with no recorded error answers 10093, so a failed Start never
      // answers 0.
      return error != 0 ? error : kSocketNotInitialised;
    }
    started_ = true;
    return 0;
  }

  void Stop() override {
    // Without a successful Start this does nothing, so the destructor's call after a failed Start
    // or an earlier Stop releases nothing twice.
    if (!started_) return;
    Close();
    WSACloseEvent(event_);
    event_ = WSA_INVALID_EVENT;
    WSACleanup();
    started_ = false;
  }

  std::int32_t Open() override {
    // Any earlier socket is closed first, so reopening does not leave the old one open.
    Close();
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return WSAGetLastError();
    return 0;
  }

  std::int32_t Select(std::uint32_t events) override {
    // Needs the event from Start and an open socket; WSAEventSelect also makes the socket
    // non-blocking.
    if (WSAEventSelect(socket_, event_, WinsockEvents(events)) == SOCKET_ERROR) return WSAGetLastError();
    return 0;
  }

  std::int32_t Connect(std::uint32_t address, std::uint16_t port) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) return WSAGetLastError();
    return 0;
  }

  std::int32_t Send(const char* bytes, std::size_t length, std::size_t& sent) override {
    sent = 0;
    // A length above 0x40000000 is cut to that, so the int cast stays positive; sent tells the
    // caller how much is left to send.
    const int n = send(socket_, bytes, static_cast<int>(length < kLargestCall ? length : kLargestCall), 0);
    if (n == SOCKET_ERROR) return WSAGetLastError();
    sent = static_cast<std::size_t>(n);
    return 0;
  }

  std::int32_t Receive(char* buffer, std::size_t capacity, std::size_t& count) override {
    count = 0;
    const int n = recv(socket_, buffer, static_cast<int>(capacity < kLargestCall ? capacity : kLargestCall), 0);
    if (n == SOCKET_ERROR) return WSAGetLastError();
    count = static_cast<std::size_t>(n);
    return 0;
  }

  void Close() override {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }

  SocketWaitOutcome Wait(std::int32_t timeoutMs, SocketEventRecord& events, std::int32_t& error) override {
    events = SocketEventRecord{};
    error = 0;
    // Any negative timeout waits without limit; e.g. 5000 waits at most five seconds.
    const DWORD limit = timeoutMs < 0 ? WSA_INFINITE : static_cast<DWORD>(timeoutMs);
    const DWORD waited = WSAWaitForMultipleEvents(1, &event_, FALSE, limit, FALSE);
    if (waited == WSA_WAIT_TIMEOUT) return SocketWaitOutcome::TimedOut;
    if (waited == WSA_WAIT_FAILED) {
      error = WSAGetLastError();
      return SocketWaitOutcome::Failed;
    }
    WSANETWORKEVENTS occurred{};
    // Given the event object, this call also resets it, so the next wait wakes only for new
    // events.
    if (WSAEnumNetworkEvents(socket_, event_, &occurred) == SOCKET_ERROR) {
      error = WSAGetLastError();
      return SocketWaitOutcome::Failed;
    }
    // Each event's error sits at its _BIT index of iErrorCode; a wake with none of the four bits
    // still answers Events with occurred 0.
    if ((occurred.lNetworkEvents & FD_CONNECT) != 0) {
      events.occurred |= kSocketConnectEvent;
      events.connectError = occurred.iErrorCode[FD_CONNECT_BIT];
    }
    if ((occurred.lNetworkEvents & FD_READ) != 0) {
      events.occurred |= kSocketReadEvent;
      events.readError = occurred.iErrorCode[FD_READ_BIT];
    }
    if ((occurred.lNetworkEvents & FD_WRITE) != 0) {
      events.occurred |= kSocketWriteEvent;
      events.writeError = occurred.iErrorCode[FD_WRITE_BIT];
    }
    if ((occurred.lNetworkEvents & FD_CLOSE) != 0) {
      events.occurred |= kSocketCloseEvent;
      events.closeError = occurred.iErrorCode[FD_CLOSE_BIT];
    }
    return SocketWaitOutcome::Events;
  }

  bool LookUpHost(const std::string& name, HostEntry& entry) override {
    // The hostent belongs to Winsock and is overwritten by the next lookup on this thread, so
    // every name and address is copied out before returning.
    const hostent* found = gethostbyname(name.c_str());
    if (found == nullptr) return false;
    entry = HostEntry{};
    if (found->h_name != nullptr) entry.name = found->h_name;
    for (char** alias = found->h_aliases; alias != nullptr && *alias != nullptr; ++alias)
      entry.aliases.emplace_back(*alias);
    entry.addressType = found->h_addrtype;
    entry.addressLength = found->h_length;
    for (char** address = found->h_addr_list; address != nullptr && *address != nullptr; ++address) {
      // Each address is h_length raw bytes in network order, usually four, kept as a string of
      // that length.
      entry.addresses.emplace_back(*address, static_cast<std::size_t>(found->h_length));
    }
    return true;
  }

 private:
  bool started_ = false;
  WSAEVENT event_ = WSA_INVALID_EVENT;
  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace

std::unique_ptr<SocketEvents> CreateSocketEvents() { return std::make_unique<WinsockSocketEvents>(); }

bool ConvertDottedAddress(const std::string& text, std::uint32_t& address) {
  const unsigned long converted = inet_addr(text.c_str());
  if (converted == INADDR_NONE) return false;
  address = ntohl(converted);
  return true;
}

}  // namespace kx::platform
