// The connection between the socket and the speaker. Without TLS, the first write event
// opens the stream and received bytes go straight up; with it, the first write event (or
// StartTls) sends the handshake, received bytes go through the session, and the stream
// opens when the session does. A peer's close notification ends the exchange like a
// close of the connection.
#include "retrieval/stream_connection.h"

#include <utility>

#include "base/limits.h"

namespace kx {

StreamConnection::StreamConnection(std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events)
    : EventSocket(timeoutMs, std::move(events)) {}

bool StreamConnection::Run(std::uint32_t address, std::uint16_t port, StreamSpeaker& speaker,
                           const platform::TlsSettings* tls) {
  if (!chunk_) chunk_.reset(new char[kReceiveChunkSize]);
  ClearPending();
  speaker_ = &speaker;
  tlsAtStart_ = tls;
  tls_.reset();
  opened_ = false;
  started_ = false;
  plain_.clear();
  tlsFailure_ = platform::TlsFailure::None;
  tlsDetail_.clear();
  const bool ended = EventSocket::Run(address, port);
  // The session holds keys and buffers of this connection only.
  tls_.reset();
  speaker_ = nullptr;
  return ended;
}

bool StreamConnection::StartTls(const platform::TlsSettings& settings) {
  tls_ = platform::CreateTlsSession(settings);
  opened_ = false;
  if (!tls_->Start()) return FailTls();
  return SendTlsOutput();
}

bool StreamConnection::Write(std::string_view bytes) {
  if (!tls_) return Send(bytes.data(), bytes.size());
  if (!tls_->Send(bytes)) return FailTls();
  return SendTlsOutput();
}

bool StreamConnection::SendTlsOutput() {
  std::string& out = tls_->Outgoing();
  if (out.empty()) return true;
  const bool sent = Send(out.data(), out.size());
  out.clear();
  return sent || Abort(LastError());
}

bool StreamConnection::FailTls() {
  tlsFailure_ = tls_->Failure();
  tlsDetail_ = tls_->FailureDetail();
  return Abort(kErrorTlsFailed);
}

bool StreamConnection::OnWritable() {
  if (started_) return true;
  started_ = true;
  if (tlsAtStart_ != nullptr) return StartTls(*tlsAtStart_);
  opened_ = true;
  return speaker_->OnStreamOpen();
}

bool StreamConnection::OnReadable() {
  std::size_t count = 0;
  if (!Receive(chunk_.get(), kReceiveChunkSize, count)) return false;
  if (count == 0) return true;
  const std::string_view bytes(chunk_.get(), count);
  if (!tls_) return speaker_->OnStreamBytes(bytes);
  return ReceiveThroughTls(bytes);
}

bool StreamConnection::ReceiveThroughTls(std::string_view bytes) {
  plain_.clear();
  const bool received = tls_->Receive(bytes, plain_);
  // Handshake replies and alerts go out even when the session failed.
  const bool sent = SendTlsOutput();
  if (!received) return FailTls();
  if (!sent) return false;  // aborted with the send error
  if (!opened_ && tls_->Open()) {
    opened_ = true;
    if (!speaker_->OnStreamOpen()) return false;
  }
  if (!plain_.empty() && !speaker_->OnStreamBytes(plain_)) return false;
  return !tls_->PeerClosed();
}

}  // namespace kx
