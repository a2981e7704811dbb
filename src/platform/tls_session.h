// A TLS client session over bytes the caller carries: the session never touches a socket.
// The caller hands it what arrived from the peer and sends what it produced, so the same
// event-driven, non-blocking exchange runs with or without TLS. OpenSSL does the work
// off Windows, Schannel (SSPI) on Windows; both verify the server's certificate against
// the platform's trust store and the host name unless told not to.
//
//   auto tls = platform::CreateTlsSession({"example.org", "", true});
//   tls->Start();                 // the ClientHello is now in Outgoing()
//   send(tls->Outgoing()); tls->Outgoing().clear();
//   tls->Receive(received, plain); // handshake on, then application data into plain
//   if (tls->Open()) tls->Send("GET / HTTP/1.0\r\n...");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kx::platform {

struct TlsSettings {
  // Sent as the server name (SNI) and checked against the certificate; also the name a
  // mismatch names.
  std::string hostName;
  // A PEM file with one or more certificates trusted besides the platform's store; empty
  // for none.
  std::string extraAnchorFile;
  // False accepts any certificate (no chain, date or name check).
  bool verifyPeer = true;
};

// Why a session failed; the words for each are the retrieval layer's.
enum class TlsFailure {
  None,
  Unavailable,    // the TLS library could not be set up
  AnchorFile,     // the extra trust anchor file could not be read or holds no certificate
  UnknownIssuer,  // the chain does not reach a trusted authority (self-signed included)
  Expired,        // a certificate of the chain has expired
  NotYetValid,    // a certificate of the chain is not valid yet
  NameMismatch,   // the certificate does not name the host
  Untrusted,      // any other verification failure (revoked, bad signature, bad usage)
  Handshake,      // the handshake itself failed: an alert, not TLS, no common protocol
  Protocol,       // a record after the handshake could not be decrypted or was malformed
};

class TlsSession {
 public:
  virtual ~TlsSession() = default;
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Begins the handshake; its first bytes are then in Outgoing(). False when the session
  // failed (Failure() tells why), e.g. an unreadable anchor file.
  virtual bool Start() = 0;
  // Takes bytes that arrived from the peer, in order, any amount at a time (a record may
  // be split anywhere). Moves the handshake on (its replies go to Outgoing()) and, once
  // open, appends the decrypted application data to `plain`. The certificate is verified
  // when the handshake completes; a failed check fails the session. False once failed.
  virtual bool Receive(std::string_view bytes, std::string& plain) = 0;
  // Encrypts application data into Outgoing(); only once Open(). False once failed.
  virtual bool Send(std::string_view plain) = 0;

  // Bytes produced for the peer and not yet taken; the caller sends them and clears.
  std::string& Outgoing() { return outgoing_; }
  // The handshake completed and the peer passed verification.
  bool Open() const { return open_; }
  // The peer ended the session with its close notification.
  bool PeerClosed() const { return peerClosed_; }
  TlsFailure Failure() const { return failure_; }
  // The library's own words for the failure, for the message (may be empty).
  const std::string& FailureDetail() const { return failureDetail_; }

 protected:
  TlsSession() = default;
  // Records the failure and answers false, for `return Fail(...)`.
  bool Fail(TlsFailure failure, std::string detail = {}) {
    failure_ = failure;
    failureDetail_ = std::move(detail);
    open_ = false;
    return false;
  }

  std::string outgoing_;
  bool open_ = false;
  bool peerClosed_ = false;

 private:
  TlsFailure failure_ = TlsFailure::None;
  std::string failureDetail_;
};

// CreateTlsSession()
//
// A new client session with the settings; never null. Setting up the library is deferred
// to Start(), which reports what failed.
std::unique_ptr<TlsSession> CreateTlsSession(const TlsSettings& settings);

}  // namespace kx::platform
