// Locations as plain narrow strings with a few fixed rules: the base location of a
// document, resolving a reference against it, recognising http://, https:// and
// file://, splitting an HTTP location, and escaping a request path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

enum class LocationKind { None, Http, Https, File };

struct ClassifiedLocation {
  LocationKind kind = LocationKind::None;
  std::size_t prefixStart = 0;  // where the recognised prefix starts (text before is ignored)
};

inline constexpr std::int32_t kDefaultHttpPort = 80;
inline constexpr std::int32_t kDefaultHttpsPort = 443;

struct HttpLocation {
  std::string host;
  std::int32_t port = 80;
  std::string path;  // from the first '/' on, query included; "/" when absent
};

// The location up to and including its last '/' or '\', or all of it when it has neither.
std::string BaseLocation(std::string_view location);

// A reference with a ':' anywhere is taken as it is; otherwise it is appended to the base.
std::string ResolveReference(std::string_view reference, std::string_view base);

// A location starting with "http://", "https://" or "file://" (ignoring ASCII case) is
// that form; otherwise looks for "http://", then "https://", then "file://" anywhere.
ClassifiedLocation Classify(std::string_view location);

// The file name of a file:// location: everything after "file://", in its own case.
std::string FileNameOf(std::string_view location, const ClassifiedLocation& classified);

// Host, port and path of an http:// or https:// location (port 80 for http://, 443 for
// https:// by default).
// An IPv6 literal in brackets is the host with its brackets; the port follows them.
HttpLocation SplitHttpLocation(std::string_view location, const ClassifiedLocation& classified);

// Whether the host of a location may go into a request: a host name of ASCII letters,
// digits, '-' and '.', or an IPv6 literal in brackets of hex digits, ':' and '.'. Nothing
// else (no blank, control character, '@', '%' or byte above 0x7F) and not empty.
bool IsValidHostName(std::string_view host);

// Reads a decimal number the way C's atoi does: leading white space, a sign, digits;
// 0 when there are none.
std::int32_t ReadDecimal(std::string_view text);

// Escapes a request path or query byte by byte: ' ' → '+', unreserved bytes kept,
// everything else as %XX.
std::string EscapeUrlText(std::string_view text);

// The user name and password given in a location's authority ("user:password@host"),
// percent-decoded.
struct UserInfo {
  bool present = false;
  std::string user;
  std::string password;
};

// SplitUserInfo()
//
// The location without the user information of its authority (text up to the last '@'
// before the path), and that information decoded into `info` when there is one. Other
// locations come back unchanged.
std::string SplitUserInfo(std::string_view location, UserInfo& info);

// DecodePercents()
//
// %XX sequences (hex digits in either case) as their bytes; a '%' not followed by two
// hex digits stays as it is.
std::string DecodePercents(std::string_view text);

// ResolveRedirect()
//
// The absolute location a redirect's Location value points to, taken against the
// http:// or https:// location that answered: an absolute location as it is, "//host..."
// with the current scheme, "/path" on the current host, anything else against the
// current path's folder; "." and ".." segments are removed.
std::string ResolveRedirect(std::string_view reference, std::string_view current);

// LocationScheme()
//
// The scheme of an absolute location in lower case ("http", "https", "ftp"), or empty
// when it has none.
std::string LocationScheme(std::string_view location);

}  // namespace kx
