// Owners for the certificate objects of the CryptoAPI, so that every path out of the
// TLS session and its peer check releases what it took.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <wincrypt.h>

#include <memory>

namespace kx::platform {

struct CertStoreCloser {
  void operator()(void* store) const { CertCloseStore(store, 0); }
};
using UniqueCertStore = std::unique_ptr<void, CertStoreCloser>;

struct CertContextFreer {
  void operator()(const CERT_CONTEXT* certificate) const { CertFreeCertificateContext(certificate); }
};
using UniqueCertContext = std::unique_ptr<const CERT_CONTEXT, CertContextFreer>;

struct CertChainFreer {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};
using UniqueCertChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, CertChainFreer>;

}  // namespace kx::platform
