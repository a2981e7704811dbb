// Placeholder until the TLS side lands: every session fails as unavailable.
#include "platform/tls_session.h"

namespace kx::platform {
namespace {
class UnavailableSession final : public TlsSession {
 public:
  bool Start() override { return Fail(TlsFailure::Unavailable, "no TLS library"); }
  bool Receive(std::string_view, std::string&) override { return Fail(TlsFailure::Unavailable); }
  bool Send(std::string_view) override { return Fail(TlsFailure::Unavailable); }
};
}  // namespace
std::unique_ptr<TlsSession> CreateTlsSession(const TlsSettings&) { return std::make_unique<UnavailableSession>(); }
}  // namespace kx::platform
