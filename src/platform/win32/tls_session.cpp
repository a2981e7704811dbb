// The TLS session on Schannel through SSPI, driven from memory: InitializeSecurityContext
// takes what arrived and answers the handshake's next bytes, DecryptMessage and
// EncryptMessage carry the records. Schannel is told to leave the server's certificate to
// us (manual validation); the peer check verifies it once the handshake completes.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef SECURITY_WIN32
#define SECURITY_WIN32
#endif
#include <windows.h>

#include <schannel.h>
#include <security.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/tls_session.h"
#include "platform/win32/crypt_handles.h"
#include "platform/win32/status_names.h"
#include "platform/win32/tls_peer_check.h"
#include "platform/win32/tls_trust_anchors.h"

namespace kx::platform {
namespace {

// A stream of records, encrypted and protected against replay and reordering; Schannel
// allocates the handshake tokens it hands back.
constexpr ULONG kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                  ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

// A server asking for a client certificate is answered without one, once; asking again
// would only repeat the same step.
constexpr int kMaxCredentialRetries = 1;

// The record types of TLS, 20 to 24 (cipher change, alert, handshake, application data,
// heartbeat) and its major version. Some providers take any five bytes as a record header
// and wait for the length they read there, so an answer that is not TLS at all (an HTTP
// server's) is recognised here rather than waited on.
constexpr unsigned char kFirstRecordType = 20;
constexpr unsigned char kLastRecordType = 24;
constexpr unsigned char kRecordMajorVersion = 3;

struct ContextBufferFreer {
  void operator()(void* buffer) const { FreeContextBuffer(buffer); }
};
using UniqueContextBuffer = std::unique_ptr<void, ContextBufferFreer>;

bool StartsLikeRecord(std::string_view bytes) {
  const auto type = static_cast<unsigned char>(bytes[0]);
  if (type < kFirstRecordType || type > kLastRecordType) return false;
  return bytes.size() < 2 || static_cast<unsigned char>(bytes[1]) == kRecordMajorVersion;
}

// The host name as the wide text Schannel and the SSL policy take; false for a name that
// is not UTF-8 or holds a NUL (which would cut the name the certificate is checked
// against).
bool WideHostName(std::string_view name, std::wstring& wide) {
  wide.clear();
  if (name.empty()) return true;
  if (name.find('\0') != std::string_view::npos) return false;
  const int length = static_cast<int>(name.size());
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
  if (units <= 0) return false;
  wide.resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, wide.data(), units) == units;
}

// Wine's provider reports the peer's close notification as a record that decrypts to no
// data rather than as SEC_I_CONTEXT_EXPIRED (its TLS library answers the alert with an end
// of stream, which it passes on as zero bytes, and skips real empty records itself). On
// Windows an empty record is only an empty record.
bool EmptyRecordMeansClose() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// "[::1]" as a host is the address ::1.
std::string_view WithoutBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// An IPv6 address (it has colons, no name has) or a dotted IPv4 address (digits and dots
// only: no top-level domain is all digits).
bool IsAddressLiteral(std::string_view host) {
  if (host.find(':') != std::string_view::npos) return true;
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

std::string StatusText(SECURITY_STATUS status) { return DescribeStatus(static_cast<std::int32_t>(status)); }

class SchannelTlsSession final : public TlsSession {
 public:
  explicit SchannelTlsSession(const TlsSettings& settings) : settings_(settings) {}

  ~SchannelTlsSession() override {
    if (haveContext_) DeleteSecurityContext(&context_);
    if (haveCredentials_) FreeCredentialsHandle(&credentials_);
  }

  bool Start() override {
    if (stage_ != Stage::Created) return Failure() == TlsFailure::None;
    return Guarded([this] { return Begin(); });
  }

  bool Receive(std::string_view bytes, std::string& plain) override {
    if (Failure() != TlsFailure::None) return false;
    if (stage_ == Stage::Created) return Fail(TlsFailure::Handshake, "the session was not started");
    if (peerClosed_) return true;
    return Guarded([&] {
      incoming_.append(bytes);
      if (stage_ == Stage::Handshake && !ContinueHandshake(false)) return false;
      return stage_ != Stage::Open || DecryptRecords(plain);
    });
  }

  bool Send(std::string_view plain) override {
    if (Failure() != TlsFailure::None || stage_ != Stage::Open) return false;
    return Guarded([&] {
      while (!plain.empty()) {
        const std::size_t piece = std::min<std::size_t>(plain.size(), sizes_.cbMaximumMessage);
        if (!EncryptPiece(plain.substr(0, piece))) return false;
        plain.remove_prefix(piece);
      }
      return true;
    });
  }

 private:
  enum class Stage { Created, Handshake, Open };

  // Runs a step; an exception (out of memory) fails the session instead of leaving it.
  template <typename Step>
  bool Guarded(Step step) {
    try {
      return step();
    } catch (const std::bad_alloc&) {
      return Fail(StageFailure(), "out of memory");
    } catch (const std::exception& error) {
      return Fail(StageFailure(), error.what());
    } catch (...) {
      return Fail(StageFailure(), "unexpected exception");
    }
  }

  TlsFailure StageFailure() const {
    switch (stage_) {
      case Stage::Created: return TlsFailure::Unavailable;
      case Stage::Handshake: return TlsFailure::Handshake;
      case Stage::Open: return TlsFailure::Protocol;
    }
    return TlsFailure::Protocol;
  }

  bool Begin() {
    if (!settings_.extraAnchorFile.empty()) {
      anchors_ = std::make_unique<TlsTrustAnchors>();
      std::string error;
      if (!anchors_->Load(settings_.extraAnchorFile, error)) return Fail(TlsFailure::AnchorFile, error);
    }
    const std::string_view checkedName = WithoutBrackets(settings_.hostName);
    if (!WideHostName(checkedName, hostName_)) {
      return Fail(TlsFailure::Handshake, "the host name is not valid text: " + settings_.hostName);
    }
    // An address is checked against the certificate but never sent as the server name,
    // which names hosts only.
    if (!IsAddressLiteral(checkedName)) serverName_ = hostName_;
    if (!AcquireCredentials()) return false;
    stage_ = Stage::Handshake;
    const SECURITY_STATUS status = Initialize(nullptr);
    if (status != SEC_I_CONTINUE_NEEDED) return Fail(TlsFailure::Handshake, StatusText(status));
    return true;
  }

  bool AcquireCredentials() {
    SCHANNEL_CRED credentials{};
    credentials.dwVersion = SCHANNEL_CRED_VERSION;
    // Manual validation: the peer check below decides, the same way on every system
    // (some providers accept any certificate with automatic validation). No default
    // credentials: a server's request for a client certificate gets none.
    credentials.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    wchar_t package[] = UNISP_NAME_W;
    const SECURITY_STATUS status = AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr,
                                                             &credentials, nullptr, nullptr, &credentials_, nullptr);
    if (status != SEC_E_OK) return Fail(TlsFailure::Unavailable, "AcquireCredentialsHandle: " + StatusText(status));
    haveCredentials_ = true;
    return true;
  }

  // One handshake step with the input given (none for the first); the token it produces
  // goes to Outgoing(), whatever the status (a failure's token is the alert for the peer).
  SECURITY_STATUS Initialize(SecBufferDesc* input) {
    SecBuffer token{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc output{SECBUFFER_VERSION, 1, &token};
    ULONG attributes = 0;
    const SECURITY_STATUS status = InitializeSecurityContextW(
        &credentials_, haveContext_ ? &context_ : nullptr, serverName_.empty() ? nullptr : serverName_.data(),
        kContextRequest, 0, 0, input, 0, &context_, &output, &attributes, nullptr);
    const UniqueContextBuffer owned(token.pvBuffer);
    if (!haveContext_ && status >= 0) haveContext_ = true;
    if (token.pvBuffer != nullptr && token.cbBuffer > 0) {
      outgoing_.append(static_cast<const char*>(token.pvBuffer), token.cbBuffer);
    }
    return status;
  }

  // Feeds the bytes held to the handshake until it needs more, completes or fails.
  // `force` makes one step even with nothing held, as a renegotiation asks.
  bool ContinueHandshake(bool force) {
    while (stage_ == Stage::Handshake && (!incoming_.empty() || force)) {
      force = false;
      if (!incoming_.empty() && !StartsLikeRecord(incoming_)) {
        return Fail(TlsFailure::Handshake, "the peer's answer is not TLS");
      }
      SecBuffer input[2] = {{static_cast<ULONG>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
                            {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc inputs{SECBUFFER_VERSION, 2, input};
      const SECURITY_STATUS status = Initialize(&inputs);
      if (status == SEC_E_INCOMPLETE_MESSAGE) return true;
      if (status == SEC_I_INCOMPLETE_CREDENTIALS && credentialRetries_ < kMaxCredentialRetries) {
        ++credentialRetries_;
        continue;
      }
      if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
        return Fail(TlsFailure::Handshake, StatusText(status));
      }
      KeepExtra(input[1]);
      if (status == SEC_E_OK && !Complete()) return false;
    }
    return true;
  }

  // Keeps the bytes the last call left unread (they are at the end of what it was given).
  void KeepExtra(const SecBuffer& extra) {
    const std::size_t kept =
        extra.BufferType == SECBUFFER_EXTRA ? std::min<std::size_t>(extra.cbBuffer, incoming_.size()) : 0;
    incoming_.erase(0, incoming_.size() - kept);
  }

  // The handshake is done: the peer is verified, then records may flow.
  bool Complete() {
    if (settings_.verifyPeer && !VerifyPeer()) return false;
    const SECURITY_STATUS status = QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
    if (status != SEC_E_OK) return Fail(TlsFailure::Handshake, "stream sizes: " + StatusText(status));
    if (sizes_.cbMaximumMessage == 0) return Fail(TlsFailure::Handshake, "no room for data in a record");
    stage_ = Stage::Open;
    open_ = true;
    return true;
  }

  bool VerifyPeer() {
    const CERT_CONTEXT* peer = nullptr;
    const SECURITY_STATUS status = QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &peer);
    const UniqueCertContext owned(peer);
    if (status != SEC_E_OK || peer == nullptr) {
      return Fail(TlsFailure::Untrusted, "the server's certificate is not available: " + StatusText(status));
    }
    TlsPeerVerdict verdict = CheckTlsPeer(*peer, hostName_, anchors_.get());
    if (verdict.failure != TlsFailure::None) return Fail(verdict.failure, std::move(verdict.detail));
    return true;
  }

  // Decrypts every whole record held into `plain`; a renegotiation goes back to the
  // handshake with the bytes after it, the peer's close notification ends the session.
  bool DecryptRecords(std::string& plain) {
    while (stage_ == Stage::Open && !peerClosed_ && !incoming_.empty()) {
      if (!StartsLikeRecord(incoming_)) return Fail(TlsFailure::Protocol, "the peer sent something other than TLS");
      SecBuffer buffers[4] = {{static_cast<ULONG>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
      const SECURITY_STATUS status = DecryptMessage(&context_, &message, 0, nullptr);
      if (status == SEC_E_INCOMPLETE_MESSAGE) return true;
      if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE && status != SEC_I_CONTEXT_EXPIRED) {
        return Fail(TlsFailure::Protocol, StatusText(status));
      }
      // The data is decrypted in place, inside incoming_: taken before the bytes move.
      SecBuffer extra{0, SECBUFFER_EMPTY, nullptr};
      std::size_t decrypted = 0;
      for (const SecBuffer& buffer : buffers) {
        if (buffer.BufferType == SECBUFFER_DATA && buffer.pvBuffer != nullptr) {
          plain.append(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
          decrypted += buffer.cbBuffer;
        } else if (buffer.BufferType == SECBUFFER_EXTRA) {
          extra = buffer;
        }
      }
      KeepExtra(extra);
      if (status == SEC_I_CONTEXT_EXPIRED || (status == SEC_E_OK && decrypted == 0 && EmptyRecordMeansClose())) {
        peerClosed_ = true;
        incoming_.clear();
      } else if (status == SEC_I_RENEGOTIATE) {
        stage_ = Stage::Handshake;
        open_ = false;
        if (!ContinueHandshake(true)) return false;
      }
    }
    return true;
  }

  bool EncryptPiece(std::string_view piece) {
    const std::size_t header = sizes_.cbHeader;
    const std::size_t trailer = sizes_.cbTrailer;
    record_.assign(header + piece.size() + trailer, '\0');
    std::memcpy(record_.data() + header, piece.data(), piece.size());
    SecBuffer buffers[4] = {
        {static_cast<ULONG>(header), SECBUFFER_STREAM_HEADER, record_.data()},
        {static_cast<ULONG>(piece.size()), SECBUFFER_DATA, record_.data() + header},
        {static_cast<ULONG>(trailer), SECBUFFER_STREAM_TRAILER, record_.data() + header + piece.size()},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = EncryptMessage(&context_, 0, &message, 0);
    if (status != SEC_E_OK) return Fail(TlsFailure::Protocol, StatusText(status));
    // The trailer may come out shorter than its room: each part is taken at its own length.
    for (int i = 0; i < 3; ++i) outgoing_.append(static_cast<const char*>(buffers[i].pvBuffer), buffers[i].cbBuffer);
    return true;
  }

  const TlsSettings settings_;
  // The name the certificate must carry, and the one sent to the server (none for an
  // address).
  std::wstring hostName_;
  std::wstring serverName_;
  std::unique_ptr<TlsTrustAnchors> anchors_;
  Stage stage_ = Stage::Created;
  CredHandle credentials_{};
  CtxtHandle context_{};
  bool haveCredentials_ = false;
  bool haveContext_ = false;
  int credentialRetries_ = 0;
  SecPkgContext_StreamSizes sizes_{};
  // Bytes from the peer not yet taken by Schannel: always from a record's start on.
  std::string incoming_;
  // Room for one record being encrypted, kept between calls.
  std::string record_;
};

}  // namespace

std::unique_ptr<TlsSession> CreateTlsSession(const TlsSettings& settings) {
  return std::make_unique<SchannelTlsSession>(settings);
}

}  // namespace kx::platform
