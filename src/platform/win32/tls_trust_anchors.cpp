// PEM to DER with the CryptoAPI's own Base64 decoder, one block at a time: the decoder
// takes the first block of what it is given only, and a trust file often holds several.
#include "platform/win32/tls_trust_anchors.h"

#include <cstdint>
#include <string_view>

#include "platform/regular_file.h"

namespace kx::platform {
namespace {

// A trust file is a few certificates, a system bundle of every public authority about
// 250 KB; a larger file is no trust file and is not read into memory.
constexpr std::uint64_t kMaxAnchorFileBytes = 4u << 20;

constexpr std::string_view kBeginLine = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEndLine = "-----END CERTIFICATE-----";

}  // namespace

bool TlsTrustAnchors::Load(const std::string& fileName, std::string& error) {
  const FileReadResult file = ReadRegularFile(fileName, kMaxAnchorFileBytes);
  if (file.status != FileReadStatus::Read) {
    error = "cannot read the trust anchor file " + fileName;
    return false;
  }
  store_.reset(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  if (!store_) {
    error = "cannot open a certificate store for " + fileName;
    return false;
  }
  encoded_.clear();
  const std::string_view text = file.bytes.View();
  for (std::size_t begin = text.find(kBeginLine); begin != std::string_view::npos;
       begin = text.find(kBeginLine, begin + kBeginLine.size())) {
    const std::size_t end = text.find(kEndLine, begin + kBeginLine.size());
    if (end == std::string_view::npos) break;
    const std::size_t length = end + kEndLine.size() - begin;
    if (!AddBlock(text.data() + begin, static_cast<DWORD>(length))) {
      error = "a certificate of the trust anchor file " + fileName + " cannot be decoded";
      return false;
    }
  }
  if (encoded_.empty()) {
    error = "the trust anchor file " + fileName + " holds no certificate";
    return false;
  }
  return true;
}

bool TlsTrustAnchors::AddBlock(const char* block, DWORD length) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(block, length, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr) || size == 0) {
    return false;
  }
  std::string der(size, '\0');
  if (!CryptStringToBinaryA(block, length, CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                            nullptr, nullptr)) {
    return false;
  }
  der.resize(size);
  if (!CertAddEncodedCertificateToStore(store_.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                        size, CERT_STORE_ADD_ALWAYS, nullptr)) {
    return false;
  }
  encoded_.push_back(std::move(der));
  return true;
}

bool TlsTrustAnchors::Holds(const CERT_CONTEXT& certificate) const {
  const std::string_view wanted(reinterpret_cast<const char*>(certificate.pbCertEncoded), certificate.cbCertEncoded);
  for (const std::string& der : encoded_) {
    if (der == wanted) return true;
  }
  return false;
}

}  // namespace kx::platform
