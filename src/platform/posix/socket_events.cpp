// The socket events over poll, shaped after the Winsock event model: the connect event
// once when the non-blocking connect ends, the write event once after the connection is
// made and then only after a send reported would-block, the read event while bytes are
// waiting, and the close event once when the peer ends the stream. Error numbers are
// translated to the Winsock ones.
#include "platform/socket_events.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kx::platform {
namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

#ifdef POLLRDHUP
constexpr short kPeerClosedFlags = POLLHUP | POLLRDHUP;
#else
constexpr short kPeerClosedFlags = POLLHUP;
#endif

// The Winsock number nearest to an errno value; WSAEINVAL when there is none.
std::int32_t WinsockError(int error) {
  switch (error) {
    case 0: return 0;
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EINPROGRESS:
    case EALREADY: return kSocketWouldBlock;
    case EINTR: return kSocketInterrupted;
    case EBADF:
    case ENOTSOCK: return kSocketNotASocket;
    case EACCES:
    case EPERM: return 10013;   // WSAEACCES
    case EFAULT: return 10014;  // WSAEFAULT
    case EINVAL: return kSocketInvalidArgument;
    case EMFILE:
    case ENFILE: return 10024;  // WSAEMFILE
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return kSocketAddressNotAvailable;
    case ENETDOWN: return kSocketNetworkDown;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return kSocketConnectionReset;
    case ENOBUFS:
    case ENOMEM: return 10055;  // WSAENOBUFS
    case EISCONN: return kSocketAlreadyConnected;
    case ENOTCONN: return 10057;
    case EPIPE: return 10058;  // WSAESHUTDOWN
    case ETIMEDOUT: return kSocketTimedOut;
    case ECONNREFUSED: return kSocketConnectionRefused;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return kSocketInvalidArgument;
  }
}

std::int32_t LastSocketError() { return WinsockError(errno); }

// The error a socket has recorded (the end of a connect, a reset).
std::int32_t PendingSocketError(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return LastSocketError();
  return WinsockError(error);
}

class PollSocketEvents final : public SocketEvents {
 public:
  ~PollSocketEvents() override { Close(); }

  std::int32_t Start() override { return 0; }
  void Stop() override { Close(); }

  std::int32_t Open() override {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd_ < 0) {
      fd_ = -1;
      return LastSocketError();
    }
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    interest_ = 0;
    connecting_ = false;
    connected_ = false;
    connectDone_ = false;
    writeArmed_ = false;
    closeReported_ = false;
    peerEnded_ = false;
    return 0;
  }

  std::int32_t Select(std::uint32_t events) override {
    if (fd_ < 0) return kSocketNotASocket;
    const int flags = fcntl(fd_, F_GETFL, 0);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return LastSocketError();
    interest_ = events;
    // As with Winsock, choosing the write event on a connected socket reports it once.
    if ((events & kSocketWriteEvent) != 0 && connected_) writeArmed_ = true;
    return 0;
  }

  std::int32_t Connect(std::uint32_t address, std::uint16_t port) override {
    if (fd_ < 0) return kSocketNotASocket;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
      // Done at once (possible on loopback): the next wait reports it.
      connectDone_ = true;
      return kSocketWouldBlock;
    }
    const std::int32_t error = LastSocketError();
    if (error == kSocketWouldBlock) connecting_ = true;
    return error;
  }

  std::int32_t Send(const char* bytes, std::size_t length, std::size_t& sent) override {
    sent = 0;
    if (fd_ < 0) return kSocketNotASocket;
    for (;;) {
      const ssize_t n = send(fd_, bytes, length, kSendFlags);
      if (n >= 0) {
        sent = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno == EINTR) continue;
      const std::int32_t error = LastSocketError();
      if (error == kSocketWouldBlock) writeArmed_ = true;  // report the write event once it can take more
      return error;
    }
  }

  std::int32_t Receive(char* buffer, std::size_t capacity, std::size_t& count) override {
    count = 0;
    if (fd_ < 0) return kSocketNotASocket;
    for (;;) {
      const ssize_t n = recv(fd_, buffer, capacity, 0);
      if (n >= 0) {
        count = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno == EINTR) continue;
      return LastSocketError();
    }
  }

  void Close() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    connecting_ = false;
    connected_ = false;
    connectDone_ = false;
    writeArmed_ = false;
  }

  SocketWaitOutcome Wait(std::int32_t timeoutMs, SocketEventRecord& events, std::int32_t& error) override {
    events = SocketEventRecord{};
    error = 0;
    if (fd_ < 0) {
      error = kSocketNotASocket;
      return SocketWaitOutcome::Failed;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (connectDone_ && (interest_ & kSocketConnectEvent) != 0) {
        connectDone_ = false;
        connected_ = true;
        events.occurred = kSocketConnectEvent;
        return SocketWaitOutcome::Events;
      }
      pollfd entry{fd_, PollMask(), 0};
      int wait = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        wait = left > 0 ? static_cast<int>(left) : 0;
      }
      // After the peer's end has been seen, poll would keep reporting the hang-up; with
      // nothing else to wait for, only time passes.
      const bool onlyTime = peerEnded_ && entry.events == 0;
      const int n = onlyTime ? poll(nullptr, 0, wait) : poll(&entry, 1, wait);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = LastSocketError();
        return SocketWaitOutcome::Failed;
      }
      if (n == 0) return SocketWaitOutcome::TimedOut;
      if ((entry.revents & POLLNVAL) != 0) {
        error = kSocketNotASocket;
        return SocketWaitOutcome::Failed;
      }
      Translate(entry.revents, events);
      if (events.occurred != 0) return SocketWaitOutcome::Events;
      // Nothing the caller asked for (a spurious wake, an end already reported): wait
      // on for the time that is left.
      if (timeoutMs >= 0 && Clock::now() >= deadline) return SocketWaitOutcome::TimedOut;
    }
  }

  bool LookUpHost(const std::string& name, HostEntry& entry) override {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    entry = HostEntry{};
    entry.name = found->ai_canonname != nullptr ? found->ai_canonname : name;
    entry.addressType = AF_INET;
    entry.addressLength = 4;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
      if (at->ai_family != AF_INET || at->ai_addr == nullptr) continue;
      const auto* address = reinterpret_cast<const sockaddr_in*>(at->ai_addr);
      std::string bytes(reinterpret_cast<const char*>(&address->sin_addr.s_addr), 4);
      bool seen = false;
      for (const std::string& earlier : entry.addresses) seen = seen || earlier == bytes;
      if (!seen) entry.addresses.push_back(std::move(bytes));
    }
    freeaddrinfo(found);
    return !entry.addresses.empty();
  }

 private:
  short PollMask() const {
    short mask = 0;
    if (connecting_) {
      if ((interest_ & kSocketConnectEvent) != 0) mask |= POLLOUT;
      return mask;
    }
    if (!connected_) return 0;
    if (!peerEnded_) {
      if ((interest_ & kSocketReadEvent) != 0) mask |= POLLIN;
      if ((interest_ & kSocketCloseEvent) != 0 && !closeReported_) mask |= POLLIN | kPeerClosedFlags;
    }
    if ((interest_ & kSocketWriteEvent) != 0 && writeArmed_) mask |= POLLOUT;
    return mask;
  }

  void Translate(short revents, SocketEventRecord& events) {
    if (connecting_) {
      if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return;
      connecting_ = false;
      events.connectError = PendingSocketError(fd_);
      connected_ = events.connectError == 0;
      events.occurred |= kSocketConnectEvent;
      return;
    }
    if ((revents & POLLOUT) != 0 && writeArmed_ && (interest_ & kSocketWriteEvent) != 0) {
      writeArmed_ = false;
      events.occurred |= kSocketWriteEvent;
    }
    if ((revents & (POLLIN | POLLERR | kPeerClosedFlags)) == 0) return;
    // Look at what is waiting without taking it: bytes mean read, the end of the stream
    // or an error mean close.
    char probe;
    const ssize_t n = recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      if ((interest_ & kSocketReadEvent) != 0) events.occurred |= kSocketReadEvent;
      // Winsock may tell the close together with the last bytes; so do we, when the
      // peer's end has already arrived.
      if ((revents & kPeerClosedFlags) != 0) ReportClose(0, events);
      return;
    }
    if (n == 0) {
      peerEnded_ = true;
      ReportClose(0, events);
      return;
    }
    const std::int32_t error = LastSocketError();
    if (error == kSocketWouldBlock || error == kSocketInterrupted) return;
    peerEnded_ = true;
    ReportClose(error, events);
  }

  void ReportClose(std::int32_t error, SocketEventRecord& events) {
    if (closeReported_ || (interest_ & kSocketCloseEvent) == 0) return;
    closeReported_ = true;
    events.occurred |= kSocketCloseEvent;
    events.closeError = error;
  }

  int fd_ = -1;
  std::uint32_t interest_ = 0;
  bool connecting_ = false;   // a non-blocking connect is under way
  bool connected_ = false;    // the connection is made
  bool connectDone_ = false;  // connect succeeded at once; the next wait reports it
  bool writeArmed_ = false;   // the next writable state is reported as a write event
  bool closeReported_ = false;
  bool peerEnded_ = false;  // the end of the stream (or a reset) has been seen
};

}  // namespace

std::unique_ptr<SocketEvents> CreateSocketEvents() { return std::make_unique<PollSocketEvents>(); }

bool ConvertDottedAddress(const std::string& text, std::uint32_t& address) {
  const in_addr_t converted = inet_addr(text.c_str());
  if (converted == INADDR_NONE) return false;
  address = ntohl(converted);
  return true;
}

}  // namespace kx::platform
