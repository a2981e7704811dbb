// The TLS client session against the loopback HTTPS server: a blocking TCP socket carries
// the session's bytes both ways, the handshake runs until the session opens or fails, then
// a GET goes through it and the answer is read until the peer closes.
#include "platform/tls_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "retrieval/loopback_server.h"
#include "retrieval/tls_fixture.h"
#include "test_paths.h"

namespace kx::platform {
namespace {

using test::loopback_detail::CloseSocket;
using test::loopback_detail::kNoSocket;
using test::loopback_detail::Socket;

// A blocked receive gives up after this long, so a server that never answers fails the
// test instead of hanging it.
constexpr int kReceiveTimeoutMs = 10000;

// A blocking TCP connection to a port of 127.0.0.1.
class TcpConnection {
 public:
  explicit TcpConnection(std::uint16_t port) {
    if (!library_.ok) return;
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == kNoSocket) return;
#ifdef _WIN32
    const DWORD timeout = kReceiveTimeoutMs;
#else
    timeval timeout{};
    timeout.tv_sec = kReceiveTimeoutMs / 1000;
#endif
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      CloseSocket(socket_);
      socket_ = kNoSocket;
    }
  }
  ~TcpConnection() {
    if (socket_ != kNoSocket) CloseSocket(socket_);
  }
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  bool Connected() const { return socket_ != kNoSocket; }

  bool SendAll(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const auto n = send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // What arrived next; empty at the end of the stream, on an error or after the timeout.
  std::string ReceiveSome() {
    char buffer[8192];
    const auto n = recv(socket_, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

 private:
  test::loopback_detail::Library library_;
  Socket socket_ = kNoSocket;
};

// Carries a session's bytes over a connection. With byteByByte, what arrives is handed
// to the session one byte at a time, so its records are split at every possible place.
class Pump {
 public:
  Pump(TlsSession& session, TcpConnection& connection, bool byteByByte = false)
      : session_(session), connection_(connection), byteByByte_(byteByByte) {}

  // Starts the session and runs the handshake until it opens or fails.
  bool Handshake() {
    if (!session_.Start()) return false;
    while (Flush() && !session_.Open()) {
      if (!ReceiveOnce()) return false;
    }
    return session_.Open();
  }

  // Sends a request and reads until the peer closes (its close notification or the end
  // of the stream).
  bool Exchange(const std::string& request) {
    if (!session_.Send(request) || !Flush()) return false;
    while (!session_.PeerClosed()) {
      if (!ReceiveOnce()) break;
    }
    return session_.Failure() == TlsFailure::None;
  }

  const std::string& Plain() const { return plain_; }

 private:
  bool Flush() {
    const bool sent = connection_.SendAll(session_.Outgoing());
    session_.Outgoing().clear();
    return sent && session_.Failure() == TlsFailure::None;
  }

  // One receive from the socket into the session; false when nothing came or it failed.
  bool ReceiveOnce() {
    const std::string bytes = connection_.ReceiveSome();
    if (bytes.empty()) return false;
    if (byteByByte_) {
      for (const char byte : bytes) {
        if (!session_.Receive(std::string_view(&byte, 1), plain_)) return false;
      }
    } else if (!session_.Receive(bytes, plain_)) {
      return false;
    }
    return Flush();
  }

  TlsSession& session_;
  TcpConnection& connection_;
  bool byteByByte_;
  std::string plain_;
};

const char* FailureName(TlsFailure failure) {
  switch (failure) {
    case TlsFailure::None: return "None";
    case TlsFailure::Unavailable: return "Unavailable";
    case TlsFailure::AnchorFile: return "AnchorFile";
    case TlsFailure::UnknownIssuer: return "UnknownIssuer";
    case TlsFailure::Expired: return "Expired";
    case TlsFailure::NotYetValid: return "NotYetValid";
    case TlsFailure::NameMismatch: return "NameMismatch";
    case TlsFailure::Untrusted: return "Untrusted";
    case TlsFailure::Handshake: return "Handshake";
    case TlsFailure::Protocol: return "Protocol";
  }
  return "?";
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kServedPath = "/service.wsdl";
const std::string kGet = "GET " + kServedPath + " HTTP/1.0\r\nHost: localhost\r\n\r\n";

std::string ServedFile() { return ReadBytes(test::DataPath("retrieval/https/service.wsdl")); }

// The body of an HTTP answer (after its empty line); empty when there is none.
std::string BodyOf(const std::string& answer) {
  const auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

struct HandshakeCase {
  const char* name;
  const char* listener;
  bool withAnchor;
  bool verifyPeer;
  TlsFailure expected;  // None: opens and serves the file
};

std::ostream& operator<<(std::ostream& out, const HandshakeCase& c) { return out << c.name; }

const HandshakeCase kHandshakeCases[] = {
    {"GoodWithAnchor", "good", true, true, TlsFailure::None},
    {"UnknownAuthority", "unknown", true, true, TlsFailure::UnknownIssuer},
    {"Expired", "expired", true, true, TlsFailure::Expired},
    {"WrongName", "wrongname", true, true, TlsFailure::NameMismatch},
    {"GoodWithoutAnchor", "good", false, true, TlsFailure::UnknownIssuer},
    {"UnknownUnverified", "unknown", false, false, TlsFailure::None},
    {"ExpiredUnverified", "expired", false, false, TlsFailure::None},
    {"WrongNameUnverified", "wrongname", true, false, TlsFailure::None},
    {"GoodUnverified", "good", false, false, TlsFailure::None},
    {"PlainHttpPort", "http", true, true, TlsFailure::Handshake},
    {"PlainHttpPortUnverified", "http", false, false, TlsFailure::Handshake},
};

class TlsSessionHandshakeTest : public test::WithTlsFixture<::testing::TestWithParam<HandshakeCase>> {};

TEST_P(TlsSessionHandshakeTest, OpensOrFailsAsTheCertificateDeserves) {
  const HandshakeCase& c = GetParam();
  TcpConnection connection(Fixture().Port(c.listener));
  ASSERT_TRUE(connection.Connected()) << c.listener;
  auto session = CreateTlsSession({"localhost", c.withAnchor ? Fixture().caFile : "", c.verifyPeer});
  Pump pump(*session, connection);

  const bool open = pump.Handshake();
  EXPECT_EQ(FailureName(session->Failure()), std::string(FailureName(c.expected))) << session->FailureDetail();
  if (c.expected != TlsFailure::None) {
    EXPECT_FALSE(open);
    EXPECT_FALSE(session->Open());
    EXPECT_FALSE(session->FailureDetail().empty());
    EXPECT_FALSE(session->Send("GET / HTTP/1.0\r\n\r\n"));
    return;
  }
  ASSERT_TRUE(open) << session->FailureDetail();
  ASSERT_TRUE(pump.Exchange(kGet)) << session->FailureDetail();
  EXPECT_EQ(pump.Plain().substr(0, 12), "HTTP/1.0 200");
  EXPECT_EQ(BodyOf(pump.Plain()), ServedFile());
  EXPECT_TRUE(session->PeerClosed());
}

INSTANTIATE_TEST_SUITE_P(Listeners, TlsSessionHandshakeTest, ::testing::ValuesIn(kHandshakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TlsSessionTest : public test::WithTlsFixture<> {};

TEST_F(TlsSessionTest, TakesThePeersBytesOneAtATime) {
  TcpConnection connection(Fixture().Port("good"));
  ASSERT_TRUE(connection.Connected());
  auto session = CreateTlsSession({"localhost", Fixture().caFile, true});
  Pump pump(*session, connection, true);

  ASSERT_TRUE(pump.Handshake()) << FailureName(session->Failure()) << ": " << session->FailureDetail();
  // /echo answers with the request it received: the whole request went through intact,
  // and its answer spans several records.
  const std::string request =
      "GET /echo HTTP/1.0\r\nHost: localhost\r\nX-Kx-Probe: " + std::string(40000, 'p') + "\r\n\r\n";
  ASSERT_TRUE(pump.Exchange(request)) << session->FailureDetail();
  EXPECT_EQ(pump.Plain().substr(0, 12), "HTTP/1.0 200");
  EXPECT_EQ(BodyOf(pump.Plain()), request);
  EXPECT_TRUE(session->PeerClosed());
}

TEST_F(TlsSessionTest, FetchesTheDescriptionAndItsSchema) {
  // One session per document: the server answers HTTP/1.0 and closes after each.
  for (const std::string path : {"/service.wsdl", "/types/order.xsd"}) {
    TcpConnection connection(Fixture().Port("good"));
    ASSERT_TRUE(connection.Connected());
    auto session = CreateTlsSession({"localhost", Fixture().caFile, true});
    Pump pump(*session, connection);
    ASSERT_TRUE(pump.Handshake()) << session->FailureDetail();
    ASSERT_TRUE(pump.Exchange("GET " + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n")) << session->FailureDetail();
    EXPECT_EQ(BodyOf(pump.Plain()), ReadBytes(test::DataPath("retrieval/https" + path))) << path;
  }
}

}  // namespace

// The cases below need no server.

TEST(TlsSessionAnchorTest, AnUnusableAnchorFileFailsTheStart) {
  const std::string missing = test::DataPath("retrieval/https/no-such-anchor.pem");
  const std::string noCertificate = test::DataPath("retrieval/https/service.wsdl");
  for (const std::string& file : {missing, noCertificate}) {
    auto session = CreateTlsSession({"localhost", file, true});
    EXPECT_FALSE(session->Start()) << file;
    EXPECT_EQ(FailureName(session->Failure()), std::string("AnchorFile")) << file;
    EXPECT_NE(session->FailureDetail().find(file), std::string::npos) << session->FailureDetail();
    EXPECT_FALSE(session->Open());
  }
}

TEST(TlsSessionStartTest, SendsTheHostNameOnlyForNames) {
  struct Case {
    const char* host;
    const char* sought;  // looked for in the first flight
    bool named;          // expected there (server name indication)
  };
  const Case cases[] = {{"localhost", "localhost", true},
                        {"service.example.org", "service.example.org", true},
                        {"127.0.0.1", "127.0.0.1", false},
                        {"[::1]", "::1", false}};
  for (const Case& c : cases) {
    auto session = CreateTlsSession({c.host, "", true});
    ASSERT_TRUE(session->Start()) << c.host << ": " << session->FailureDetail();
    const std::string& hello = session->Outgoing();
    ASSERT_FALSE(hello.empty()) << c.host;
    EXPECT_EQ(static_cast<unsigned char>(hello[0]), 0x16) << c.host;  // a handshake record
    EXPECT_EQ(hello.find(c.sought) != std::string::npos, c.named) << c.host;
    EXPECT_FALSE(session->Open());
    EXPECT_FALSE(session->Send("x")) << "no application data before the handshake";
    EXPECT_EQ(FailureName(session->Failure()), std::string("None")) << c.host;
  }
}

TEST(TlsSessionStartTest, GarbageFromThePeerFailsTheHandshake) {
  auto session = CreateTlsSession({"localhost", "", true});
  ASSERT_TRUE(session->Start());
  std::string plain;
  EXPECT_FALSE(session->Receive("HTTP/1.0 400 Bad Request\r\n\r\n", plain));
  EXPECT_EQ(FailureName(session->Failure()), std::string("Handshake"));
  EXPECT_FALSE(session->FailureDetail().empty());
  EXPECT_TRUE(plain.empty());
  std::string more;
  EXPECT_FALSE(session->Receive("x", more)) << "stays failed";
}

}  // namespace kx::platform
