// The certificates of a PEM file trusted besides the system's store, for the peer check
// of the TLS session: a memory store to build chains with, and the encoded certificates to
// recognise the root a chain ends at.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/crypt_handles.h"

namespace kx::platform {

class TlsTrustAnchors {
 public:
  // Reads every "CERTIFICATE" block of the PEM file. False, with the reason naming the
  // file in `error`, when the file cannot be read, a block cannot be decoded or the file
  // holds no certificate.
  bool Load(const std::string& fileName, std::string& error);

  // The memory store holding the certificates; null before a successful Load().
  HCERTSTORE Store() const { return store_.get(); }
  // True when the certificate is byte for byte one of the file's.
  bool Holds(const CERT_CONTEXT& certificate) const;

 private:
  bool AddBlock(const char* block, DWORD length);

  UniqueCertStore store_;
  std::vector<std::string> encoded_;
};

}  // namespace kx::platform
