// The TLS client session over OpenSSL. The library reads the peer's bytes from one memory
// BIO and writes its own into another, so no socket is involved: Receive() feeds the
// first, and whatever lands in the second is moved to Outgoing() after every step.
// Verification is the library's own (SSL_VERIFY_PEER with the host name set on the
// connection); its result is translated to TlsFailure when the handshake fails.
#include "platform/tls_session.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>

namespace kx::platform {
namespace {

// SSL_read and SSL_write take an int length; larger amounts go in pieces of this size.
constexpr std::size_t kMaxChunk = 1 << 20;
// Decrypted bytes are taken from the library this many at a time (a TLS record holds at
// most 16 KB of plain text).
constexpr std::size_t kReadBufferSize = 16 * 1024;
// At most this many queued library errors are joined into a failure's detail; the first
// ones say what went wrong, the rest only repeat the call chain.
constexpr int kMaxErrorLines = 4;

// Takes OpenSSL's queued errors of this thread as one line and clears the queue.
std::string TakeLibraryErrors() {
  std::string text;
  int lines = 0;
  while (const unsigned long code = ERR_get_error()) {
    if (lines++ >= kMaxErrorLines) continue;
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  ERR_clear_error();
  return text;
}

// The host name without the brackets of an IPv6 literal.
std::string BareHost(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// True for an IPv4 or IPv6 address literal (those get no server name and are matched
// against the certificate's IP addresses instead).
bool IsIpLiteral(const std::string& host) {
  ASN1_OCTET_STRING* address = a2i_IPADDRESS(host.c_str());
  if (address == nullptr) return false;
  ASN1_OCTET_STRING_free(address);
  return true;
}

TlsFailure FailureOfVerification(long result) {
  switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED: return TlsFailure::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID: return TlsFailure::NotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return TlsFailure::NameMismatch;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return TlsFailure::UnknownIssuer;
    default: return TlsFailure::Untrusted;
  }
}

class OpenSslTlsSession final : public TlsSession {
 public:
  explicit OpenSslTlsSession(const TlsSettings& settings) : settings_(settings) {}

  ~OpenSslTlsSession() override {
    // The BIOs belong to the connection once attached; before that they are ours.
    if (ssl_ != nullptr) {
      SSL_free(ssl_);
    } else {
      BIO_free(fromPeer_);
      BIO_free(toPeer_);
    }
    SSL_CTX_free(context_);
  }

  bool Start() override {
    if (Failure() != TlsFailure::None) return false;
    if (ssl_ != nullptr) return true;
    try {
      ERR_clear_error();
      if (!CreateContext() || !CreateConnection()) return false;
      return Handshake();
    } catch (const std::exception&) {
      return Fail(TlsFailure::Handshake, "out of memory");
    }
  }

  bool Receive(std::string_view bytes, std::string& plain) override {
    if (Failure() != TlsFailure::None) return false;
    if (ssl_ == nullptr) return Fail(TlsFailure::Handshake, "the session was not started");
    try {
      ERR_clear_error();
      if (!Feed(bytes)) return false;
      if (!open_ && !Handshake()) return false;
      if (open_) return ReadPlain(plain);
      return true;
    } catch (const std::exception&) {
      return Fail(open_ ? TlsFailure::Protocol : TlsFailure::Handshake, "out of memory");
    }
  }

  bool Send(std::string_view plain) override {
    if (Failure() != TlsFailure::None || !open_) return false;
    try {
      ERR_clear_error();
      while (!plain.empty()) {
        const std::size_t size = std::min(plain.size(), kMaxChunk);
        const int written = SSL_write(ssl_, plain.data(), static_cast<int>(size));
        if (written <= 0) return Fail(TlsFailure::Protocol, TakeLibraryErrors());
        plain.remove_prefix(static_cast<std::size_t>(written));
      }
      DrainToPeer();
      return true;
    } catch (const std::exception&) {
      return Fail(TlsFailure::Protocol, "out of memory");
    }
  }

 private:
  bool CreateContext() {
    context_ = SSL_CTX_new(TLS_client_method());
    if (context_ == nullptr) return Fail(TlsFailure::Unavailable, TakeLibraryErrors());
    if (SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION) != 1) {
      return Fail(TlsFailure::Unavailable, TakeLibraryErrors());
    }
    if (!settings_.verifyPeer) {
      SSL_CTX_set_verify(context_, SSL_VERIFY_NONE, nullptr);
      return true;
    }
    // A machine without a trust store still works with an extra anchor; a missing store
    // shows up as an unknown issuer at verification time.
    SSL_CTX_set_default_verify_paths(context_);
    ERR_clear_error();
    if (!settings_.extraAnchorFile.empty() &&
        SSL_CTX_load_verify_locations(context_, settings_.extraAnchorFile.c_str(), nullptr) != 1) {
      const std::string reason = TakeLibraryErrors();
      return Fail(TlsFailure::AnchorFile, "the trust anchor file " + settings_.extraAnchorFile +
                                              " cannot be read or holds no certificate" +
                                              (reason.empty() ? "" : " (" + reason + ")"));
    }
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    return true;
  }

  bool CreateConnection() {
    fromPeer_ = BIO_new(BIO_s_mem());
    toPeer_ = BIO_new(BIO_s_mem());
    if (fromPeer_ == nullptr || toPeer_ == nullptr) return Fail(TlsFailure::Unavailable, TakeLibraryErrors());
    // An empty input BIO means "wait for more", not the end of the stream.
    BIO_set_mem_eof_return(fromPeer_, -1);
    ssl_ = SSL_new(context_);
    if (ssl_ == nullptr) return Fail(TlsFailure::Unavailable, TakeLibraryErrors());
    SSL_set_bio(ssl_, fromPeer_, toPeer_);
    SSL_set_connect_state(ssl_);
    return SetPeerName();
  }

  bool SetPeerName() {
    const std::string host = BareHost(settings_.hostName);
    const bool ipLiteral = IsIpLiteral(host);
    if (!host.empty() && !ipLiteral && SSL_set_tlsext_host_name(ssl_, host.c_str()) != 1) {
      return Fail(TlsFailure::Handshake, TakeLibraryErrors());
    }
    if (!settings_.verifyPeer || host.empty()) return true;
    const int set = ipLiteral ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str())
                              : SSL_set1_host(ssl_, host.c_str());
    if (set != 1) return Fail(TlsFailure::Handshake, TakeLibraryErrors());
    return true;
  }

  bool Feed(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t size = std::min(bytes.size(), kMaxChunk);
      const int written = BIO_write(fromPeer_, bytes.data(), static_cast<int>(size));
      if (written <= 0) return Fail(open_ ? TlsFailure::Protocol : TlsFailure::Handshake, TakeLibraryErrors());
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  // Moves the handshake on; opens the session when it completes.
  bool Handshake() {
    const int result = SSL_do_handshake(ssl_);
    // Whatever the outcome, the peer gets what the library wrote (an alert included).
    DrainToPeer();
    if (result == 1) {
      open_ = true;
      return true;
    }
    const int error = SSL_get_error(ssl_, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      ERR_clear_error();
      return true;
    }
    return FailHandshake();
  }

  bool FailHandshake() {
    const long verification = SSL_get_verify_result(ssl_);
    if (settings_.verifyPeer && verification != X509_V_OK) {
      ERR_clear_error();
      return Fail(FailureOfVerification(verification), X509_verify_cert_error_string(verification));
    }
    std::string reason = TakeLibraryErrors();
    if (reason.empty()) reason = "the handshake failed";
    return Fail(TlsFailure::Handshake, std::move(reason));
  }

  // Appends the application data the library can decrypt now.
  bool ReadPlain(std::string& plain) {
    char buffer[kReadBufferSize];
    for (;;) {
      const int read = SSL_read(ssl_, buffer, static_cast<int>(sizeof buffer));
      if (read > 0) {
        plain.append(buffer, static_cast<std::size_t>(read));
        continue;
      }
      const int error = SSL_get_error(ssl_, read);
      if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) break;
      if (error == SSL_ERROR_ZERO_RETURN) {
        peerClosed_ = true;
        break;
      }
      std::string reason = TakeLibraryErrors();
      if (reason.empty()) reason = "a record could not be read";
      DrainToPeer();
      return Fail(TlsFailure::Protocol, std::move(reason));
    }
    ERR_clear_error();
    // Reading may have produced bytes for the peer (a key update's answer).
    DrainToPeer();
    return true;
  }

  // Moves the library's output to Outgoing().
  void DrainToPeer() {
    for (;;) {
      const int pending = static_cast<int>(std::min<std::size_t>(BIO_ctrl_pending(toPeer_), kMaxChunk));
      if (pending <= 0) return;
      const std::size_t at = outgoing_.size();
      outgoing_.resize(at + static_cast<std::size_t>(pending));
      const int read = BIO_read(toPeer_, outgoing_.data() + at, pending);
      outgoing_.resize(at + static_cast<std::size_t>(std::max(read, 0)));
      if (read <= 0) return;
    }
  }

  TlsSettings settings_;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  BIO* fromPeer_ = nullptr;
  BIO* toPeer_ = nullptr;
};

}  // namespace

std::unique_ptr<TlsSession> CreateTlsSession(const TlsSettings& settings) {
  return std::make_unique<OpenSslTlsSession>(settings);
}

}  // namespace kx::platform
