// Loading over https:// from the loopback TLS server that CTest starts: a description and
// its relative import over TLS, each refused certificate with its reason, the extra trust
// anchor and the switch that accepts any certificate, redirects that would leave TLS,
// and credentials over TLS. The same tests run in the Windows builds, over Schannel.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "component/wsdl_client.h"
#include "fetch_options.h"
#include "inspect_command.h"
#include "retrieval/proxy_settings_scope.h"
#include "retrieval/tls_fixture.h"
#include "tools/command_run.h"

namespace kx {
namespace {

constexpr std::int32_t kTlsTestTimeoutMs = 10000;

class HttpsLoadingTest : public test::WithTlsFixture<> {
 protected:
  void SetUp() override {
    test::WithTlsFixture<>::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(settings_.Ready());
  }

  std::string Url(const std::string& listener, const std::string& path) const {
    return "https://localhost:" + std::to_string(Fixture().Port(listener)) + path;
  }

  // A client that trusts the test authority unless told not to.
  std::unique_ptr<WsdlClient> Client(bool trustTestAuthority = true) const {
    auto client = std::make_unique<WsdlClient>();
    client->SetTimeout(kTlsTestTimeoutMs);
    if (trustTestAuthority) client->SetExtraTrustAnchorFile(Fixture().caFile);
    return client;
  }

  test::ProxySettingsScope settings_;
};

TEST_F(HttpsLoadingTest, ReadsADescriptionAndItsRelativeImportOverTls) {
  auto client = Client();
  ASSERT_TRUE(client->LoadLocation(Url("good", "/service.wsdl"))) << client->LastFailure().detail;
  EXPECT_EQ(client->BaseLocation(), Url("good", "/"));
}

TEST_F(HttpsLoadingTest, RefusesEachBadCertificateWithItsReason) {
  const struct {
    const char* listener;
    bool trustTestAuthority;
    const char* reason;
  } cases[] = {
      {"good", false, "TLS: the server's certificate is not trusted: unknown issuer"},
      {"unknown", true, "TLS: the server's certificate is not trusted: unknown issuer"},
      {"expired", true, "TLS: the server's certificate has expired"},
      {"wrongname", true, "TLS: the server's certificate does not match the host name localhost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listener);
    auto client = Client(c.trustTestAuthority);
    EXPECT_FALSE(client->LoadLocation(Url(c.listener, "/service.wsdl")));
    EXPECT_EQ(client->LastFailure().location, Url(c.listener, "/service.wsdl"));
    EXPECT_EQ(client->LastFailure().detail.rfind(c.reason, 0), 0u) << client->LastFailure().detail;
  }
}

TEST_F(HttpsLoadingTest, WithoutVerificationAnyCertificateIsAccepted) {
  for (const char* listener : {"good", "unknown", "expired", "wrongname"}) {
    SCOPED_TRACE(listener);
    auto client = Client(false);
    client->SetVerifyPeer(false);
    EXPECT_TRUE(client->LoadLocation(Url(listener, "/service.wsdl"))) << client->LastFailure().detail;
  }
}

TEST_F(HttpsLoadingTest, AnUnreadableTrustAnchorFileFailsTheFetch) {
  auto client = Client(false);
  client->SetExtraTrustAnchorFile(Fixture().File("missing.pem"));
  EXPECT_FALSE(client->LoadLocation(Url("good", "/service.wsdl")));
  EXPECT_EQ(client->LastFailure().detail.rfind("TLS: the trust anchor file " + Fixture().File("missing.pem"), 0), 0u)
      << client->LastFailure().detail;
}

TEST_F(HttpsLoadingTest, ARedirectFromHttpsToPlainHttpIsRefused) {
  const std::string plain = "http://localhost:" + std::to_string(Fixture().Port("http")) + "/service.wsdl";
  const std::string start = Url("good", "/redirect?status=301&to=" + plain);
  auto client = Client();
  EXPECT_FALSE(client->LoadLocation(start));
  EXPECT_EQ(client->LastFailure().detail, "redirect 1 (HTTP status 301) from " + start + " to " + plain +
                                              " refused: it would leave https:// for plain http://");

  // Upwards, from http:// to https://, is followed.
  const std::string upwards = "http://localhost:" + std::to_string(Fixture().Port("http")) +
                              "/redirect?status=302&to=" + Url("good", "/service.wsdl");
  ASSERT_TRUE(client->LoadLocation(upwards)) << client->LastFailure().detail;
  EXPECT_EQ(client->BaseLocation(), Url("good", "/"));
}

TEST_F(HttpsLoadingTest, CredentialsInTheLocationTravelOverTls) {
  auto client = Client();
  EXPECT_FALSE(client->LoadLocation(Url("good", "/auth?user=ann&password=p:w")));
  EXPECT_TRUE(client->LastFailure().credentialsAsked);
  const std::string withCredentials =
      "https://ann:p%3Aw@localhost:" + std::to_string(Fixture().Port("good")) + "/auth?user=ann&password=p:w";
  EXPECT_TRUE(client->LoadLocation(withCredentials)) << client->LastFailure().detail;
}

// The command line: --cacert trusts one more authority, --insecure trusts anything and
// says so, a refusal names its reason.
TEST_F(HttpsLoadingTest, TheCommandLineTakesATrustAnchorOrNoVerification) {
  const auto inspect = [&](const std::string& listener, bool cacert, bool insecure) {
    cli::InspectOptions options;
    options.location = Url(listener, "/service.wsdl");
    options.fetch.timeoutMs = kTlsTestTimeoutMs;
    if (cacert) options.fetch.caFile = Fixture().caFile;
    options.fetch.insecure = insecure;
    return test::Capture([&](std::ostream& out, std::ostream& err) { return cli::RunInspect(options, out, err); });
  };
  const test::CommandRun trusted = inspect("good", true, false);
  EXPECT_EQ(trusted.status, 0) << trusted.err;
  EXPECT_EQ(trusted.err, "");
  EXPECT_NE(trusted.out.find("OrderService"), std::string::npos) << trusted.out;

  const test::CommandRun refused = inspect("good", false, false);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.rfind("kxwsdl: " + Url("good", "/service.wsdl") +
                                  ": cannot be read (TLS: the server's certificate is not trusted: unknown issuer",
                              0),
            0u)
      << refused.err;

  const test::CommandRun insecure = inspect("expired", false, true);
  EXPECT_EQ(insecure.status, 0) << insecure.err;
  EXPECT_EQ(insecure.err, std::string(cli::kInsecureWarning) + "\n");
}

}  // namespace
}  // namespace kx
