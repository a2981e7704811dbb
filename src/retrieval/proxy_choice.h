// Which proxy server, if any, one fetch goes through: the one the settings store switches
// on, else (off Windows) the one the environment names for the location's scheme unless
// no_proxy exempts the host; a proxy named for the whole run, or none, wins over both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "retrieval/location.h"

namespace kx {

enum class ProxyMode {
  FromSettings,  // the settings store, then the environment
  Explicit,      // the proxy URL given for the run
  Off,           // always direct
};

struct ProxyRoute {
  bool use = false;
  std::string host;
  std::int32_t port = 0;
  std::string userName;
  std::string password;
  // Not empty when the proxy that was asked for cannot be used: says why, naming the
  // setting or variable; the fetch fails with it.
  std::string error;

  // "proxy host:port", for messages about a connection to it.
  std::string Name() const;
};

// ReadPortNumber()
//
// A port number from 1 to 65535, written in decimal digits with blanks around them
// allowed; absent for anything else.
std::optional<std::int32_t> ReadPortNumber(std::string_view text);

// ParseProxyUrl()
//
// A proxy given as a URL: "[http://][user[:password]@]host[:port][/]", user and password
// percent-decoded, port 80 when absent. `origin` names where the URL came from, for the
// error of one that cannot be used (another scheme, no host, a bad port).
ProxyRoute ParseProxyUrl(std::string_view url, std::string_view origin);

// NoProxyMatches()
//
// Whether a no_proxy list (names separated by commas or blanks) exempts the host: "*"
// exempts all, a name exempts itself and every host below it (".example.org" and
// "example.org" alike), compared ignoring ASCII case; a ":port" after a name is ignored.
bool NoProxyMatches(std::string_view noProxy, std::string_view host);

// ChooseProxy()
//
// The route of a fetch of an http:// or https:// location on the host. With the mode
// FromSettings: "UseProxy" switched on gives the stored proxy (its "Port" must be a port
// number), else the environment's https_proxy/HTTPS_PROXY or http_proxy/HTTP_PROXY
// unless no_proxy/NO_PROXY exempts the host (empty on Windows).
ProxyRoute ChooseProxy(LocationKind kind, std::string_view host, ProxyMode mode, std::string_view explicitUrl);

}  // namespace kx
