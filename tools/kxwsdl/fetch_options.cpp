// The fetch options on the command line and their way into the client.
#include "fetch_options.h"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <utility>

#include <CLI/CLI.hpp>

#include "component/wsdl_client.h"

namespace kx::cli {

namespace {

// --timeout: -1 waits without limit, any other number is milliseconds and must be
// positive. A text that is no number is left for the conversion to refuse.
CLI::Validator TimeoutMilliseconds() {
  // An empty string accepts the text. A non-number passes here so that the conversion to the
  // option's type reports it. "0" and "-5" are refused, while kNoTimeout and any positive count
  // pass.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::int64_t value = 0;
        if (!CLI::detail::lexical_cast(text, value) || value == kNoTimeout || value > 0) return {};
        return "-1 (no limit) or a positive number of milliseconds expected, not " + text;
      },
      "MS");
}

}  // namespace

void AddFetchOptions(CLI::App& command, FetchOptions& fetch) {
  command.add_option("--user-agent", fetch.userAgent, "The User-Agent of HTTP requests");
  // Each --header takes exactly one following argument, so several header lines need --header
  // repeated.
  command.add_option("--header", fetch.headers, "One more HTTP request header line, complete (repeatable)")
      ->allow_extra_args(false);
  command
      .add_option("--timeout", fetch.timeoutMs,
                  "The time limit of each network wait, in milliseconds, or -1 to wait without limit "
                  "(default: 100000)")
      ->check(TimeoutMilliseconds());
  // The lower bound of 1 keeps negative values out, so the cast to an unsigned size in
  // ApplyFetchOptions never wraps.
  command.add_option("--max-size", fetch.maxSizeBytes, "The largest document read, in bytes (default: 268435456)")
      ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()));
  command
      .add_option("--max-time", fetch.maxTimeSeconds,
                  "The time limit of a whole fetch over HTTP, in seconds (default: 300)")
      ->check(CLI::Range(std::int64_t{1}, kMaxFetchTimeSeconds));
  command.add_option("--cacert", fetch.caFile, "One more trusted certificate authority for https:// (a PEM file)")
      ->check(CLI::ExistingFile);
  command.add_flag("--insecure", fetch.insecure, "Accept any server certificate for https:// (unsafe)");
  command.add_option("--user", fetch.user,
                     "USER[:PASSWORD]: Basic credentials for the host of LOCATION (sent to no other host)");
  CLI::Option* proxy =
      command.add_option("--proxy", fetch.proxy, "Fetch through this HTTP proxy: [http://][USER:PASSWORD@]HOST[:PORT]");
  // Giving both --proxy and --no-proxy is a parse error, so at most one of the two proxy settings
  // below ever applies.
  command.add_flag("--no-proxy", fetch.noProxy, "Fetch directly, whatever the settings and the environment say")
      ->excludes(proxy);
}

// Every line, the last included, ends in CRLF: {"A: 1", "B: 2"} gives "A: 1\r\nB: 2\r\n".
std::string ExtraHeadersText(const std::vector<std::string>& headers) {
  std::string text;
  for (const std::string& line : headers) text += line + "\r\n";
  return text;
}

// Only the options that were given reach the client; an absent optional leaves the client's own
// setting as it was.
void ApplyFetchOptions(const FetchOptions& fetch, WsdlClient& client, std::ostream* warnings) {
  if (fetch.userAgent) client.SetUserAgent(*fetch.userAgent);
  if (!fetch.headers.empty()) client.SetExtraHeaders(ExtraHeadersText(fetch.headers));
  if (fetch.timeoutMs) client.SetTimeout(*fetch.timeoutMs);
  if (fetch.maxSizeBytes) client.SetMaxDocumentSize(static_cast<std::uint64_t>(*fetch.maxSizeBytes));
  if (fetch.maxTimeSeconds) client.SetMaxFetchTime(std::chrono::seconds(*fetch.maxTimeSeconds));
  if (fetch.caFile) client.SetExtraTrustAnchorFile(*fetch.caFile);
  if (fetch.insecure) {
    client.SetVerifyPeer(false);
    // Peer verification is turned off even when there is no stream for the warning.
    if (warnings != nullptr) *warnings << kInsecureWarning << "\n";
  }
  if (fetch.user) {
    // The split is at the first colon only, so "bob:pa:ss" gives ("bob", "pa:ss"), and "bob" gives
    // ("bob", "") because substr up to npos takes the whole text.
    const std::size_t colon = fetch.user->find(':');
    client.SetCredentials(std::pair(fetch.user->substr(0, colon),
                                    colon == std::string::npos ? std::string{} : fetch.user->substr(colon + 1)));
  }
  if (fetch.noProxy) client.SetProxyMode(ProxyMode::Off);
  if (fetch.proxy) client.SetProxyMode(ProxyMode::Explicit, *fetch.proxy);
}

}  // namespace kx::cli
