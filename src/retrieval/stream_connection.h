// One TCP connection carrying a byte stream both ways, plain or with TLS over it: the
// event-driven socket underneath, the TLS session (when one runs) in between, and the
// speaker above it, which writes its bytes and is handed what arrives without knowing
// which of the two it talks through. TLS can start with the connection (https://) or
// later on the open connection (after a proxy granted a tunnel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/tls_session.h"
#include "retrieval/event_socket.h"

namespace kx {

// The TLS session failed: its handshake, the server's certificate or a record.
inline constexpr std::int32_t kErrorTlsFailed = 20004;

// What speaks over a connection.
class StreamSpeaker {
 public:
  virtual ~StreamSpeaker() = default;
  // The stream takes application bytes: once connected without TLS, once the handshake
  // completed with it (again after a TLS start on an open connection). False ends the
  // exchange as done.
  virtual bool OnStreamOpen() = 0;
  // Application bytes arrived. False ends the exchange: as done, or as failed after
  // Abandon.
  virtual bool OnStreamBytes(std::string_view bytes) = 0;
};

class StreamConnection final : public EventSocket {
 public:
  StreamConnection(std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events);

  // Connects and drives the exchange with the speaker until it ends (see EventSocket::Run);
  // with TLS settings the handshake runs first, as soon as the connection is writable.
  bool Run(std::uint32_t address, std::uint16_t port, StreamSpeaker& speaker, const platform::TlsSettings* tls);
  // Starts TLS on the open connection, from inside OnStreamBytes; the speaker's
  // OnStreamOpen follows the handshake. False when it could not start.
  bool StartTls(const platform::TlsSettings& settings);
  // Sends application bytes, through TLS when it runs; false after a send or TLS failure.
  bool Write(std::string_view bytes);
  // Ends the exchange as failed with the error, from inside a speaker's operation, which
  // returns what this answers (false).
  bool Abandon(std::int32_t error) { return Abort(error); }
  // The platform's host lookup, for the speaker that resolves before connecting.
  bool LookUpHost(const std::string& host, platform::HostEntry& entry) { return Events().LookUpHost(host, entry); }

  // Why the TLS session failed (after kErrorTlsFailed).
  platform::TlsFailure TlsFailure() const { return tlsFailure_; }
  const std::string& TlsFailureDetail() const { return tlsDetail_; }

 protected:
  bool OnReadable() override;
  bool OnWritable() override;

 private:
  // Sends what the TLS session produced for the peer.
  bool SendTlsOutput();
  // The session failed: keeps its reasons and ends the exchange as failed.
  bool FailTls();
  // Hands received bytes to the TLS session and the application data to the speaker.
  bool ReceiveThroughTls(std::string_view bytes);

  StreamSpeaker* speaker_ = nullptr;
  const platform::TlsSettings* tlsAtStart_ = nullptr;
  std::unique_ptr<platform::TlsSession> tls_;
  bool opened_ = false;   // the speaker was told that the stream takes bytes
  bool started_ = false;  // the first write event of the connection was seen
  std::unique_ptr<char[]> chunk_;
  std::string plain_;
  platform::TlsFailure tlsFailure_ = platform::TlsFailure::None;
  std::string tlsDetail_;
};

}  // namespace kx
