// The verification of the server's certificate after a Schannel handshake that was told
// to leave it to the caller: the chain from the system's default engine (the extra trust
// anchors added as a store), its trust status, then the SSL policy with the host name.
#pragma once

#include <string>

#include "platform/tls_session.h"
#include "platform/win32/crypt_handles.h"

namespace kx::platform {

class TlsTrustAnchors;

struct TlsPeerVerdict {
  TlsFailure failure = TlsFailure::None;
  std::string detail;
};

// CheckTlsPeer()
//
// Whether the peer's certificate (with the certificates the peer sent, in its store)
// chains to a trusted authority, is valid now and names the host. `anchors` may be null.
TlsPeerVerdict CheckTlsPeer(const CERT_CONTEXT& peer, const std::wstring& hostName, const TlsTrustAnchors* anchors);

}  // namespace kx::platform
