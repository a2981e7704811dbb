// Fetching one document over http:// or https:// as the web serves it: through the
// proxy the settings or the environment name (a CONNECT tunnel for https://), over TLS
// with the server's certificate checked, with Basic credentials for the host they were
// given for, following redirects up to a limit. Every failure comes back in plain words
// that name the final location, the TLS reason or the proxy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "retrieval/fetch_limits.h"
#include "retrieval/proxy_choice.h"

namespace kx {

// The most redirects one fetch follows: one more fails it.
inline constexpr std::size_t kMaxRedirects = 5;

// A user name and password for the host (and port) they were given for; sent to no other.
struct HostCredentials {
  std::string host;
  std::int32_t port = 0;
  std::string user;
  std::string password;
};

struct HttpFetchSettings {
  std::string userAgent;
  std::string extraHeaders;  // complete lines, each ended by CR LF
  std::int32_t timeoutMs = 0;
  FetchLimits limits;
  // TLS: one more trust anchor file, and whether the certificate is checked at all.
  std::string extraAnchorFile;
  bool verifyPeer = true;
  ProxyMode proxyMode = ProxyMode::FromSettings;
  std::string proxyUrl;  // with ProxyMode::Explicit
};

struct HttpFetchResult {
  bool fetched = false;
  // Where the document was found after the redirects, without credentials; the location
  // its relative references resolve against.
  std::string finalLocation;
  std::size_t redirects = 0;
  std::string body;
  // Why there is no document (fetched false).
  std::string failure;
  // The server asked for credentials (status 401).
  bool credentialsAsked = false;
};

// FetchHttpDocument()
//
// Fetches the document at an http:// or https:// location (without user information:
// see TakeUserInfo) with the credentials known so far. Only an answer with status 200 is
// a document.
HttpFetchResult FetchHttpDocument(const std::string& location, const HttpFetchSettings& settings,
                                  const std::vector<HostCredentials>& credentials);

// TakeUserInfo()
//
// The location without the user information of its authority; the user and password it
// held are added to the credentials, for its host and port.
std::string TakeUserInfo(const std::string& location, std::vector<HostCredentials>& credentials);

// CredentialsFor()
//
// The credentials given for the host and port, if any (the latest given win).
const HostCredentials* CredentialsFor(const std::vector<HostCredentials>& credentials, const std::string& host,
                                      std::int32_t port);

}  // namespace kx
