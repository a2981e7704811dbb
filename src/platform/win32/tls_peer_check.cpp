// Chain first, policy second: the chain's trust status tells an unknown issuer from an
// expired certificate more precisely than the policy's single code, and decides whether
// the root may be one of the extra anchors, which the policy must then be told to allow.
#include "platform/win32/tls_peer_check.h"

#include <cstdint>

#include "platform/win32/status_names.h"
#include "platform/win32/tls_trust_anchors.h"

namespace kx::platform {
namespace {

// Chain statuses that are no reason to refuse a server: validity periods that are not
// nested inside the issuer's (the SSL policy ignores it too), and revocation that was not
// asked for.
constexpr DWORD kIgnoredChainErrors =
    CERT_TRUST_IS_NOT_TIME_NESTED | CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;

TlsPeerVerdict Verdict(TlsFailure failure, std::string detail) { return {failure, std::move(detail)}; }

std::string ChainStatusText(DWORD status) { return "certificate chain status " + HexNumber(status); }

// Expired, or not valid yet when the first certificate out of its validity period starts
// in the future.
TlsPeerVerdict TimeVerdict(const CERT_SIMPLE_CHAIN& chain) {
  for (DWORD i = 0; i < chain.cElement; ++i) {
    const CERT_CHAIN_ELEMENT& element = *chain.rgpElement[i];
    if ((element.TrustStatus.dwErrorStatus & CERT_TRUST_IS_NOT_TIME_VALID) == 0) continue;
    if (CertVerifyTimeValidity(nullptr, element.pCertContext->pCertInfo) < 0) {
      return Verdict(TlsFailure::NotYetValid, "a certificate of the chain is not valid yet");
    }
    break;
  }
  return Verdict(TlsFailure::Expired, "a certificate of the chain has expired");
}

// The root is accepted as untrusted-by-the-system only when it is one of the extra anchors.
bool EndsAtAnchor(const CERT_SIMPLE_CHAIN& chain, const TlsTrustAnchors* anchors) {
  if (anchors == nullptr || chain.cElement == 0) return false;
  return anchors->Holds(*chain.rgpElement[chain.cElement - 1]->pCertContext);
}

TlsPeerVerdict PolicyVerdict(const CERT_CHAIN_CONTEXT& chain, const std::wstring& hostName, bool rootIsAnchor) {
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.pwszServerName = const_cast<wchar_t*>(hostName.c_str());
  CERT_CHAIN_POLICY_PARA para{};
  para.cbSize = sizeof para;
  para.dwFlags = rootIsAnchor ? CERT_CHAIN_POLICY_ALLOW_UNKNOWN_CA_FLAG : 0;
  para.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, &chain, &para, &status)) {
    return Verdict(TlsFailure::Untrusted,
                   "the SSL policy check failed: " + DescribeStatus(static_cast<std::int32_t>(GetLastError())));
  }
  const auto error = static_cast<HRESULT>(status.dwError);
  if (error == 0) return {};
  const std::string detail = DescribeStatus(error);
  switch (error) {
    case CERT_E_CN_NO_MATCH: return Verdict(TlsFailure::NameMismatch, detail);
    case CERT_E_EXPIRED: return Verdict(TlsFailure::Expired, detail);
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING: return Verdict(TlsFailure::UnknownIssuer, detail);
    default: return Verdict(TlsFailure::Untrusted, detail);
  }
}

// The store the chain is built from besides the system's: the certificates the peer sent
// and, when given, the extra anchors.
UniqueCertStore ChainStore(const CERT_CONTEXT& peer, const TlsTrustAnchors* anchors) {
  if (anchors == nullptr) return UniqueCertStore(CertDuplicateStore(peer.hCertStore));
  UniqueCertStore both(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
  if (!both || !CertAddStoreToCollection(both.get(), peer.hCertStore, 0, 0) ||
      !CertAddStoreToCollection(both.get(), anchors->Store(), 0, 0)) {
    return nullptr;
  }
  return both;
}

}  // namespace

TlsPeerVerdict CheckTlsPeer(const CERT_CONTEXT& peer, const std::wstring& hostName, const TlsTrustAnchors* anchors) {
  // Without a name the policy would skip the name check: a session must name its host.
  if (hostName.empty()) return Verdict(TlsFailure::NameMismatch, "no host name to check the certificate against");
  const UniqueCertStore store = ChainStore(peer, anchors);
  if (!store) {
    return Verdict(TlsFailure::Untrusted,
                   "cannot open a certificate store: " + DescribeStatus(static_cast<std::int32_t>(GetLastError())));
  }
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  const CERT_CHAIN_CONTEXT* built = nullptr;
  if (!CertGetCertificateChain(nullptr, &peer, nullptr, store.get(), &para, 0, nullptr, &built) || built == nullptr) {
    return Verdict(TlsFailure::Untrusted,
                   "cannot build the certificate chain: " + DescribeStatus(static_cast<std::int32_t>(GetLastError())));
  }
  const UniqueCertChain chain(built);
  if (chain->cChain == 0) return Verdict(TlsFailure::Untrusted, "the certificate chain is empty");
  const CERT_SIMPLE_CHAIN& simple = *chain->rgpChain[0];
  DWORD status = chain->TrustStatus.dwErrorStatus & ~kIgnoredChainErrors;
  if ((status & CERT_TRUST_IS_NOT_TIME_VALID) != 0) return TimeVerdict(simple);
  const bool rootIsAnchor = (status & CERT_TRUST_IS_UNTRUSTED_ROOT) != 0 && EndsAtAnchor(simple, anchors);
  if (rootIsAnchor) status &= ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
  if ((status & (CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_UNTRUSTED_ROOT)) != 0) {
    return Verdict(TlsFailure::UnknownIssuer, ChainStatusText(chain->TrustStatus.dwErrorStatus));
  }
  if (status != 0) return Verdict(TlsFailure::Untrusted, ChainStatusText(chain->TrustStatus.dwErrorStatus));
  return PolicyVerdict(*chain, hostName, rootIsAnchor);
}

}  // namespace kx::platform
