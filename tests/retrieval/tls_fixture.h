// The loopback HTTPS/HTTP server that CTest starts around the tests
// (tests/retrieval/tls_test_server.py): where it listens and which authority signed its
// certificates. Its folder is KX_TLS_FIXTURE_DIR; without the server (no Python or openssl
// on the build machine, or the test program run by hand) the tests that need it skip.
//
//   class MyTest : public kx::test::WithTlsFixture<> {};
//   TEST_F(MyTest, X) { ... Fixture().Port("good") ... Fixture().caFile ... }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace kx::test {

struct TlsFixture {
  std::string dir;
  // The test authority that signed the good, expired and wrongname certificates.
  std::string caFile;
  // Listener name (good, expired, wrongname, unknown, http) -> port on 127.0.0.1.
  std::map<std::string, std::uint16_t> ports;

  // The port of a listener; 0 when the server has none of that name.
  std::uint16_t Port(const std::string& name) const {
    const auto found = ports.find(name);
    return found == ports.end() ? 0 : found->second;
  }
  // A file in the server's folder (certificates, keys, the log).
  std::string File(const std::string& name) const { return dir + "/" + name; }
};

// The running server's description, or nothing when its ports file is absent or empty.
inline std::optional<TlsFixture> ReadTlsFixture() {
  TlsFixture fixture;
  fixture.dir = KX_TLS_FIXTURE_DIR;
  fixture.caFile = fixture.File("ca.pem");
  std::ifstream in(fixture.File("ports.txt"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    unsigned port = 0;
    if (fields >> name >> port && port > 0 && port <= 65535) fixture.ports[name] = static_cast<std::uint16_t>(port);
  }
  if (fixture.ports.empty()) return std::nullopt;
  return fixture;
}

// A test base that skips the test, with a message, when the server is not running.
template <class Base = ::testing::Test>
class WithTlsFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    fixture_ = ReadTlsFixture();
    if (!fixture_) {
      GTEST_SKIP() << "the loopback TLS server is not running (no " << KX_TLS_FIXTURE_DIR
                   << "/ports.txt); CTest starts it as the KxTlsServer fixture";
    }
  }
  const TlsFixture& Fixture() const { return *fixture_; }

 private:
  std::optional<TlsFixture> fixture_;
};

}  // namespace kx::test
