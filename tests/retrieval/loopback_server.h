// A small TCP server on 127.0.0.1 for tests of the HTTP exchange: it listens on a free
// port, and for every connection it accepts (one at a time, in order) it reads the
// request up to its empty line, records the bytes, then plays a script: pieces of bytes
// to send, each after a delay, and at the end either a graceful close or a connection
// kept open until the server is destroyed. The server runs on its own thread and stops
// when the object is destroyed. It uses the plain socket calls of the system (Winsock on
// Windows), not the engine's platform layer.
//
//   kx::test::LoopbackServer server(kx::test::HttpReply("200 OK", "<a/>"));
//   ... fetch "http://127.0.0.1:" + std::to_string(server.Port()) + "/x" ...
//   EXPECT_EQ(server.Request(), "GET /x HTTP/1.0\r\n...");
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kx::test {

// One piece of the reply: wait delayMs, then send the bytes (nothing when empty).
struct ServerStep {
  std::string bytes;
  int delayMs = 0;
};

// What the server does on one connection.
struct ServerScript {
  std::vector<ServerStep> steps;
  // After the steps: false closes the connection gracefully (the client sees the end of
  // the stream), true keeps it open until the server is destroyed.
  bool keepOpen = false;
  // Read the request up to its empty line (CR LF CR LF) before the steps; false starts
  // the steps at once (and a script without steps then closes at once).
  bool readRequestFirst = true;
};

// A reply: "HTTP/1.0 " + status + CR LF, the header lines (each ended here by CR LF), an
// empty line, then the body, all in one piece; the connection is closed after it.
inline ServerScript HttpReply(const std::string& status, const std::string& body,
                              const std::vector<std::string>& headerLines = {}) {
  std::string text = "HTTP/1.0 " + status + "\r\n";
  for (const std::string& line : headerLines) text += line + "\r\n";
  text += "\r\n" + body;
  return ServerScript{{ServerStep{std::move(text), 0}}, false, true};
}

// Splits bytes into steps of at most pieceSize bytes each, delayMs before each one.
inline std::vector<ServerStep> SplitIntoSteps(const std::string& bytes, std::size_t pieceSize, int delayMs = 0) {
  std::vector<ServerStep> steps;
  if (pieceSize == 0) pieceSize = 1;
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) steps.push_back({bytes.substr(at, pieceSize), delayMs});
  return steps;
}

namespace loopback_detail {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNoSocket = INVALID_SOCKET;
inline void CloseSocket(Socket s) { closesocket(s); }
inline void SetNonBlocking(Socket s) {
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
}
inline bool WouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }
inline constexpr int kShutdownSend = SD_SEND;
// Starts Winsock for the lifetime of the object (the calls are reference counted).
struct Library {
  bool ok;
  Library() {
    WSADATA data;
    ok = WSAStartup(MAKEWORD(2, 0), &data) == 0;
  }
  ~Library() {
    if (ok) WSACleanup();
  }
};
#else
using Socket = int;
inline constexpr Socket kNoSocket = -1;
inline void CloseSocket(Socket s) { close(s); }
inline void SetNonBlocking(Socket s) { fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK); }
inline bool WouldBlock() { return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR; }
inline constexpr int kShutdownSend = SHUT_WR;
struct Library {
  bool ok = true;
};
#endif

// Waits at most timeoutMs for the socket to become readable (or writable).
inline bool WaitReady(Socket s, bool forWriting, int timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv{};
  tv.tv_sec = timeoutMs / 1000;
  tv.tv_usec = (timeoutMs % 1000) * 1000;
  const int n = select(static_cast<int>(s) + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &tv);
  return n > 0;
}

}  // namespace loopback_detail

class LoopbackServer {
 public:
  // The same script for every connection.
  explicit LoopbackServer(ServerScript script) : LoopbackServer([script](const std::string&) { return script; }) {}

  // The script of a connection chosen from its request (the bytes read before the steps;
  // empty when the script is not to read the request first: then the responder is asked
  // with an empty request and its answer decides whether to read at all).
  explicit LoopbackServer(std::function<ServerScript(const std::string& request)> responder)
      : responder_(std::move(responder)) {
    using namespace loopback_detail;
    if (!library_.ok) return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == kNoSocket) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      CloseSocket(listener_);
      listener_ = kNoSocket;
      return;
    }
    port_ = ntohs(address.sin_port);
    SetNonBlocking(listener_);
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != loopback_detail::kNoSocket) loopback_detail::CloseSocket(listener_);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Started() const { return port_ != 0; }
  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The bytes received on each connection so far, in the order the connections came.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The bytes received on the connection with that index (empty when there was none).
  std::string Request(std::size_t index = 0) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < requests_.size() ? requests_[index] : std::string();
  }
  std::size_t Connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }
  // Waits until that many connections have been played to their end (closed or kept
  // open after the steps); false after timeoutMs.
  bool WaitForFinished(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return finishedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return finished_ >= count; });
  }

 private:
  using Socket = loopback_detail::Socket;

  void Serve() {
    using namespace loopback_detail;
    while (!stop_) {
      if (!WaitReady(listener_, false, 20)) continue;
      Socket connection = accept(listener_, nullptr, nullptr);
      if (connection == kNoSocket) continue;
      SetNonBlocking(connection);
      std::size_t index;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        index = requests_.size();
        requests_.emplace_back();
      }
      Play(connection, index);
      CloseSocket(connection);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
      }
      finishedChanged_.notify_all();
    }
  }

  void Play(Socket connection, std::size_t index) {
    using namespace loopback_detail;
    ServerScript script = responder_(std::string());
    if (script.readRequestFirst) {
      ReadRequest(connection, index);
      script = responder_(Request(index));
    }
    for (const ServerStep& step : script.steps) {
      if (!Sleep(step.delayMs)) return;
      if (!SendAll(connection, step.bytes)) return;
    }
    if (script.keepOpen) {
      while (!stop_) Drain(connection, index, 20);
      return;
    }
    // Graceful close: end the sending side, then read what the client still sends until
    // it closes too (or a second passes), so that no unread data turns the close into a
    // reset.
    shutdown(connection, kShutdownSend);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      if (!Drain(connection, index, 20)) break;
    }
  }

  // Reads until the request's empty line, the end of the stream or five seconds.
  void ReadRequest(Socket connection, std::size_t index) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      if (Request(index).find("\r\n\r\n") != std::string::npos) return;
      if (!Drain(connection, index, 20)) return;
    }
  }

  // Waits up to timeoutMs for bytes and appends what arrives to the request record;
  // false when the stream ended or failed.
  bool Drain(Socket connection, std::size_t index, int timeoutMs) {
    using namespace loopback_detail;
    if (!WaitReady(connection, false, timeoutMs)) return true;
    char buffer[4096];
    const auto n = recv(connection, buffer, sizeof buffer, 0);
    if (n > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_[index].append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && WouldBlock()) return true;
    return false;
  }

  bool SendAll(Socket connection, const std::string& bytes) {
    using namespace loopback_detail;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      if (stop_) return false;
      const auto n = send(connection, bytes.data() + sent, static_cast<int>(bytes.size() - sent), kSendFlags);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && WouldBlock()) {
        WaitReady(connection, true, 20);
      } else {
        return false;
      }
    }
    return true;
  }

  // Sleeps in short steps so that destruction is not held up; false when stopped.
  bool Sleep(int delayMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delayMs, 10)));
    }
    return !stop_;
  }

#ifdef MSG_NOSIGNAL
  static constexpr int kSendFlags = MSG_NOSIGNAL;
#else
  static constexpr int kSendFlags = 0;
#endif

  loopback_detail::Library library_;
  std::function<ServerScript(const std::string&)> responder_;
  Socket listener_ = loopback_detail::kNoSocket;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable finishedChanged_;
  std::vector<std::string> requests_;
  std::size_t finished_ = 0;
  std::thread thread_;
};

// A loopback port on which nothing listens (bound for a moment, then released).
inline std::uint16_t FreeLoopbackPort() {
  using namespace loopback_detail;
  Library library;
  if (!library.ok) return 0;
  Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == kNoSocket) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  CloseSocket(s);
  return port;
}

}  // namespace kx::test
