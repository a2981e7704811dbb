// Extra trust anchor files that hold several certificates: each of them is an anchor, and
// a chain is trusted only when it reaches one of them. The files are made in the test from
// the loopback server's two authorities.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tls_session.h"
#include "retrieval/loopback_server.h"
#include "retrieval/tls_fixture.h"

namespace kx::platform {
namespace {

using test::loopback_detail::CloseSocket;
using test::loopback_detail::kNoSocket;
using test::loopback_detail::Socket;
using test::loopback_detail::WaitReady;

// A server that stops answering fails the handshake after this long instead of hanging it.
constexpr int kReceiveTimeoutMs = 10000;

// Runs the session's handshake over a connection to the port until it opens or fails.
void RunHandshake(TlsSession& session, std::uint16_t port) {
  const test::loopback_detail::Library library;
  ASSERT_TRUE(library.ok);
  const Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(s, kNoSocket);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (connected && session.Start()) {
    std::string plain;
    for (;;) {
      const std::string& out = session.Outgoing();
      if (!out.empty() && send(s, out.data(), static_cast<int>(out.size()), 0) != static_cast<int>(out.size())) break;
      session.Outgoing().clear();
      if (session.Open() || session.Failure() != TlsFailure::None || !WaitReady(s, false, kReceiveTimeoutMs)) break;
      char buffer[8192];
      const auto n = recv(s, buffer, sizeof buffer, 0);
      if (n <= 0 || !session.Receive(std::string_view(buffer, static_cast<std::size_t>(n)), plain)) break;
    }
  }
  CloseSocket(s);
  ASSERT_TRUE(connected) << "port " << port;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The PEM text with CR LF line ends.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct BundleCase {
  const char* name;
  std::vector<const char*> authorities;  // files of the server's folder, in this order
  bool crLfAndText;                      // CR LF line ends and text around the blocks
  const char* listener;
  bool opens;  // else refused as an unknown issuer
};

std::ostream& operator<<(std::ostream& out, const BundleCase& c) { return out << c.name; }

const BundleCase kBundleCases[] = {
    {"TestAuthoritySecondTrustsGood", {"untrusted-ca.pem", "ca.pem"}, false, "good", true},
    {"OtherAuthorityFirstTrustsUnknown", {"untrusted-ca.pem", "ca.pem"}, false, "unknown", true},
    {"OtherAuthorityAloneRefusesGood", {"untrusted-ca.pem"}, false, "good", false},
    {"TestAuthorityAloneRefusesUnknown", {"ca.pem"}, false, "unknown", false},
    {"CrLfAndTextTrustsGood", {"untrusted-ca.pem", "ca.pem"}, true, "good", true},
    {"CrLfAndTextTrustsUnknown", {"untrusted-ca.pem", "ca.pem"}, true, "unknown", true},
};

class TlsAnchorBundleTest : public test::WithTlsFixture<::testing::TestWithParam<BundleCase>> {};

TEST_P(TlsAnchorBundleTest, TrustsEveryCertificateOfTheFileAndNoOther) {
  const BundleCase& c = GetParam();
  std::string bundle;
  for (const char* authority : c.authorities) {
    const std::string pem = ReadBytes(Fixture().File(authority));
    ASSERT_NE(pem.find("-----BEGIN CERTIFICATE-----"), std::string::npos) << authority;
    bundle += c.crLfAndText ? "# " + std::string(authority) + "\r\n" + WithCrLf(pem) + "\r\n" : pem;
  }
  const std::string file = Fixture().File(std::string("anchors-") + c.name + ".pem");
  std::ofstream(file, std::ios::binary) << bundle;

  auto session = CreateTlsSession({"localhost", file, true});
  RunHandshake(*session, Fixture().Port(c.listener));
  if (c.opens) {
    EXPECT_TRUE(session->Open()) << session->FailureDetail();
    EXPECT_EQ(session->Failure(), TlsFailure::None) << session->FailureDetail();
  } else {
    EXPECT_FALSE(session->Open());
    EXPECT_EQ(session->Failure(), TlsFailure::UnknownIssuer) << session->FailureDetail();
  }
}

INSTANTIATE_TEST_SUITE_P(Bundles, TlsAnchorBundleTest, ::testing::ValuesIn(kBundleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::platform
