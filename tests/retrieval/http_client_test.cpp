/*
 * Tests HttpClient twice over. First over FakeSocketEvents, where every wait, receive and send is
 * scripted and written to a log shared with the test. Then over loopback sockets against a
 * LoopbackServer. The scripted cases pin down the exact request text, escaping of path and query,
 * the default port, host resolution and its cache, and how the reply is split into status line,
 * header lines and body at any piece boundary. They also cover how receive errors, timeouts,
 * allocation failures and size limits end an exchange. The loopback cases repeat the main paths
 * with real timing, large bodies and servers that never close.
 */
#include "retrieval/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "retrieval/fake_socket_events.h"
#include "retrieval/loopback_server.h"

namespace kx {
namespace {

using platform::kSocketCloseEvent;
using platform::kSocketConnectEvent;
using platform::kSocketReadEvent;
using platform::kSocketWriteEvent;
using test::EventsWait;
using test::ExchangeWaits;
using test::FakeHostEntry;
using test::FakePiece;
using test::FakeSocketEvents;
using test::FakeSocketLog;

// Each header line already ends in CR LF; the client adds only the blank line that ends the block,
// as the expected request text below shows.
const std::string kHeaderBlock = "Host: h:80\r\nUser-Agent: KX Proxy generator for WSDL\r\n";

// An HttpClient over canned socket events.
struct Canned {
  // The log is shared so the test can still read it through the client, which owns the fake.
  std::shared_ptr<FakeSocketLog> log = std::make_shared<FakeSocketLog>();
  // A raw pointer into the fake the client owns; it stays valid as long as client lives.
  FakeSocketEvents* fake = nullptr;
  std::unique_ptr<HttpClient> client;

  explicit Canned(std::int32_t defaultPort = 80, std::int32_t startError = 0) {
    auto events = std::make_unique<FakeSocketEvents>(log);
    fake = events.get();
    fake->startError = startError;
    // Host "h" resolves through the fake lookup to an entry with two addresses; a connect goes to
    // the first of them.
    fake->hosts["h"] = FakeHostEntry("h.example", {0x0A000001, 0x0A000002});
    // The 1000 comes back as the timeout of each wait, as the timeout test checks.
    client = std::make_unique<HttpClient>(defaultPort, 1000, std::move(events));
  }

  // The reply arrives in these pieces, one per read event, then the server closes.
  void Reply(const std::vector<std::string>& pieces, bool closeAtEnd = true) {
    for (const std::string& piece : pieces) fake->incoming.push_back(FakePiece{piece});
    // Replaces any earlier waits: connect, write, one read per piece, then the close if asked.
    // Receives beyond the pieces get zero bytes, which is end of stream.
    fake->waits = ExchangeWaits(pieces.size(), closeAtEnd);
  }

  bool Get(const std::string& host = "h", std::int32_t port = 80, const std::string& path = "/svc/a.wsdl",
           const std::string& query = "wsdl") {
    // No body, so the request ends with the blank line.
    return client->Get(port, "GET", host, path, query, kHeaderBlock, "");
  }
};

TEST(HttpClientTest, SendsTheRequestTextByteForByte) {
  Canned c;
  c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
  ASSERT_TRUE(c.Get());
  const std::string expected =
      "GET /svc/a.wsdl?wsdl HTTP/1.0\r\n"
      "Host: h:80\r\n"
      "User-Agent: KX Proxy generator for WSDL\r\n"
      "\r\n";
  EXPECT_EQ(c.log->sent, expected);
  // RequestText keeps exactly the bytes that went out.
  EXPECT_EQ(c.client->RequestText(), expected);
  EXPECT_EQ(c.log->Count("Send"), 1);
  // The first address of the entry for "h".
  EXPECT_EQ(c.log->connectAddress, 0x0A000001u);
  EXPECT_EQ(c.log->connectPort, 80);
}

TEST(HttpClientTest, ComposesTheRequestLineFromMethodTargetHeadersAndBody) {
  Canned c;
  c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
  ASSERT_TRUE(c.client->Get(80, "POST", "h", "/x", "", "A: b\r\n", "payload"));
  EXPECT_EQ(c.log->sent, "POST /x HTTP/1.0\r\nA: b\r\n\r\npayload");
}

TEST(HttpClientTest, SendsTheRequestOnlyOnTheFirstWriteEventAndQueuesWhatTheSocketDoesNotTake) {
  Canned c;
  // The first send takes 10 bytes and the second one would block; later sends take all that is
  // left. The log then holds the request exactly once, so queued bytes are neither lost nor sent
  // twice.
  c.fake->sends = {{10}, {0, kErrorWouldBlock}};
  c.fake->incoming.push_back(FakePiece{"HTTP/1.0 200 OK\r\n\r\nbody"});
  // Three write events carry the three sends; the last record reports read and close together.
  c.fake->waits = {EventsWait(kSocketConnectEvent), EventsWait(kSocketWriteEvent), EventsWait(kSocketWriteEvent),
                   EventsWait(kSocketWriteEvent), EventsWait(kSocketReadEvent | kSocketCloseEvent)};
  ASSERT_TRUE(c.Get("h", 80, "/p", ""));
  EXPECT_EQ(c.log->sent, "GET /p HTTP/1.0\r\n" + kHeaderBlock + "\r\n");
  EXPECT_EQ(c.client->Body(), "body");
}

TEST(HttpClientTest, EscapesPathAndQuery) {
  struct Case {
    const char* description;
    std::string path;
    std::string query;
    std::string expectedTarget;
  };
  // Blanks become '+', while '#', ';', ',', '@', '+', '%', '?', controls and bytes from 0x80
  // become %XX. For example, the query "p=%20+" turns into "p=%2520%2B". A '/' in the query is
  // kept. An empty query adds no '?'.
  const Case cases[] = {
      {"plain", "/svc/a.wsdl", "wsdl", "/svc/a.wsdl?wsdl"},
      {"no query, no question mark", "/svc/a.wsdl", "", "/svc/a.wsdl"},
      {"blanks become plus signs", "/a b/c", "x=1&y=a b", "/a+b/c?x=1&y=a+b"},
      {"reserved bytes", "/a#b;c,d@e", "p=%20+", "/a%23b%3Bc%2Cd%40e?p=%2520%2B"},
      {"bytes from 0x80 and controls", "/\xE9\t", "\x7F", "/%E9%09?%7F"},
      {"unreserved marks kept", "/-_.!~*'():", "a/b", "/-_.!~*'():?a/b"},
      {"a question mark in the query", "/", "a?b", "/?a%3Fb"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.description);
    Canned c;
    c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
    ASSERT_TRUE(c.Get("h", 80, cs.path, cs.query));
    EXPECT_EQ(c.client->EscapedTarget(), cs.expectedTarget);
    // The request line is everything in the log before the first CR LF.
    EXPECT_EQ(c.log->sent.substr(0, c.log->sent.find("\r\n")), "GET " + cs.expectedTarget + " HTTP/1.0");
  }
}

TEST(HttpClientTest, ReplacesAPortBelowOneByTheDefaultPort) {
  struct Case {
    std::int32_t port;
    std::uint16_t expected;
  };
  // With 8080 as the default, 0 and -5 become 8080 and 1 stays 1.
  const Case cases[] = {{0, 8080}, {-5, 8080}, {1, 1}, {80, 80}, {8081, 8081}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.port);
    Canned c(8080);
    c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
    ASSERT_TRUE(c.Get("h", cs.port));
    EXPECT_EQ(c.log->connectPort, cs.expected);
  }
}

TEST(HttpClientTest, ResolvesDottedAddressesLocalhostAndNamesThroughTheLookup) {
  struct Case {
    const char* host;
    bool resolves;
    std::uint32_t address;
    int lookUps;
  };
  // Dotted addresses and localhost in any letter case need no lookup. "1.2.3.4.5" fails without
  // one. "localhost." and "unknown" go to the lookup, which has no entry for them.
  const Case cases[] = {
      {"127.0.0.1", true, 0x7F000001, 0},
      {"10.1.2.3", true, 0x0A010203, 0},
      {"localhost", true, 0x7F000001, 0},
      {"LOCALHOST", true, 0x7F000001, 0},
      {"LocalHost", true, 0x7F000001, 0},
      {"h", true, 0x0A000001, 1},   // the first address of the entry
      {"unknown", false, 0, 1},     // the lookup fails
      {"1.2.3.4.5", false, 0, 0},   // digits and dots, but no address
      {"", false, 0, 0},            // an empty host does not convert
      {"localhost.", false, 0, 1},  // not the name localhost
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.host);
    Canned c;
    c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
    EXPECT_EQ(c.Get(cs.host), cs.resolves);
    EXPECT_EQ(c.log->lookUps, cs.lookUps);
    if (cs.resolves) {
      EXPECT_EQ(c.log->connectAddress, cs.address);
    } else {
      // Resolution fails before any socket is opened.
      EXPECT_EQ(c.client->LastError(), kErrorAddressNotAvailable);
      EXPECT_EQ(c.log->Count("Open"), 0);
    }
  }
}

TEST(HttpClientTest, ReusesTheHostCacheOnASecondGet) {
  Canned c;
  c.fake->hosts["other"] = FakeHostEntry("other", {0x0B000001});
  c.Reply({"HTTP/1.0 200 OK\r\n\r\nfirst"});
  ASSERT_TRUE(c.Get("h"));
  EXPECT_EQ(c.client->Body(), "first");
  // The cache is keyed by the name asked for, yet holds the entry's own name and both of its
  // addresses.
  ASSERT_EQ(c.client->HostCache().count("h"), 1u);
  EXPECT_EQ(c.client->HostCache().at("h").name, "h.example");
  EXPECT_EQ(c.client->HostCache().at("h").addresses.size(), 2u);

  c.Reply({"HTTP/1.0 404 Missing\r\n\r\nsecond"});
  ASSERT_TRUE(c.Get("h"));
  // The second Get of "h" connects through the cache, so the lookup count stays at one.
  EXPECT_EQ(c.log->lookUps, 1);
  EXPECT_EQ(c.log->connectAddress, 0x0A000001u);
  EXPECT_EQ(c.client->StatusCode(), 404);
  EXPECT_EQ(c.client->Body(), "second");

  c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
  ASSERT_TRUE(c.Get("other"));
  EXPECT_EQ(c.log->lookUps, 2);
  EXPECT_EQ(c.log->connectAddress, 0x0B000001u);
  EXPECT_EQ(c.client->HostCache().size(), 2u);
  // Addresses and localhost are never cached.
  c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
  ASSERT_TRUE(c.Get("LOCALHOST"));
  // LOCALHOST is resolved without the cache and adds no entry.
  EXPECT_EQ(c.client->HostCache().size(), 2u);
}

TEST(HttpClientTest, ASecondGetStartsFromAFreshReply) {
  Canned c;
  c.Reply({"HTTP/1.1 200 OK\r\nContent-Type: a/b\r\nContent-Length: 5\r\n\r\nfirst"});
  ASSERT_TRUE(c.Get());
  EXPECT_EQ(c.client->ContentLength(), 5);
  // A reply without a status line: every field of the first reply has to be cleared, and all of it
  // becomes body.
  c.Reply({"no status line at all"});
  ASSERT_TRUE(c.Get());
  EXPECT_EQ(c.client->StatusCode(), 0);
  EXPECT_EQ(c.client->StatusText(), "");
  EXPECT_EQ(c.client->ContentLength(), 0);
  EXPECT_EQ(c.client->ContentType(), "");
  EXPECT_TRUE(c.client->HeaderLines().empty());
  EXPECT_EQ(c.client->Body(), "no status line at all");
  EXPECT_EQ(c.log->Count("Send"), 2);  // the request went out again
}

TEST(HttpClientTest, FailsWithoutTheSocketLayer) {
  // The fake's Start returns this code.
  Canned c(80, platform::kSocketVersionNotSupported);
  c.Reply({"HTTP/1.0 200 OK\r\n\r\n"});
  EXPECT_FALSE(c.Get());
  // LastError holds the code Start returned. No lookup happened, so Start comes before resolution.
  EXPECT_EQ(c.client->LastError(), 10092);
  EXPECT_EQ(c.log->lookUps, 0);
}

// The reply in canned pieces: status line, header lines and body.
TEST(HttpClientTest, SplitsTheReplyIntoStatusLineHeaderLinesAndBody) {
  struct Case {
    const char* description;
    std::vector<std::string> pieces;
    std::int32_t status;
    std::string statusText;
    std::string reason;
    int major;
    int minor;
    std::vector<std::string> headerLines;
    std::int32_t contentLength;
    std::string contentType;
    std::string body;
  };
  // The body is 32 bytes (13 + 2 + 2 + 14 + 1), matching the Content-Length of the first case, and
  // it holds an empty line.
  const std::string xml = "<definitions>\r\n\r\n</definitions>\n";
  // clang-format off
  const Case cases[] = {
      {"status, fields and body in one piece",
       {"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 32\r\n\r\n" + xml},
       200, "200", "OK", 1, 1,
       {"Content-Type: text/xml", "Content-Length: 32"}, 32, "text/xml", xml},
      {"header block split across receives",
       {"HTTP/1.0 20", "0 OK\r\nContent-Ty", "pe: text/xml\r", "\n\r", "\nhel", "lo"},
       200, "200", "OK", 1, 0, {"Content-Type: text/xml"}, 0, "text/xml", "hello"},
      {"one byte per receive",
       {"H", "T", "T", "P", "/", "1", ".", "0", " ", "2", "0", "4", " ", "N", "\r", "\n", "\r", "\n", "x"},
       204, "204", "N", 1, 0, {}, 0, "", "x"},
      {"continuation lines with a tab and a blank are joined",
       {"HTTP/1.0 200 OK\r\nX-A: one\r\n\ttwo\r\n three\r\nContent-Type: a/b;\r\n\tcharset=x\r\n\r\nbody"},
       200, "200", "OK", 1, 0, {"X-A: one\ttwo three", "Content-Type: a/b;\tcharset=x"}, 0, "a/b;\tcharset=x", "body"},
      {"field names in any letter case",
       {"HTTP/1.0 200 OK\r\ncontent-length: 12\r\nCoNtEnT-TyPe: text/plain\r\n\r\n"},
       200, "200", "OK", 1, 0, {"content-length: 12", "CoNtEnT-TyPe: text/plain"}, 12, "text/plain", ""},
      {"a field without colon and blank is not read",
       {"HTTP/1.0 200 OK\r\nContent-Length:7\r\nContent-Type:x\r\n\r\nb"},
       200, "200", "OK", 1, 0, {"Content-Length:7", "Content-Type:x"}, 0, "", "b"},
      {"the reason is the third field only",
       {"HTTP/1.1 404 Not Found\r\n\r\nmissing"}, 404, "404", "Not", 1, 1, {}, 0, "", "missing"},
      {"a redirect is just a status",
       {"HTTP/1.1 301 Moved\r\nLocation: http://elsewhere/\r\n\r\n"},
       301, "301", "Moved", 1, 1, {"Location: http://elsewhere/"}, 0, "", ""},
      {"the body may hold an empty line and bare line feeds",
       {"HTTP/1.0 200 OK\r\n\r\n", "a\r\n\r\nb\nc\r\n"}, 200, "200", "OK", 1, 0, {}, 0, "", "a\r\n\r\nb\nc\r\n"},
      {"the body ends at the content length",
       {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcdef"}, 200, "200", "OK", 1, 0, {"Content-Length: 2"}, 2, "",
       "ab"},
      {"HTTP/0.9: no status line, all of it is body",
       {"<definitions/>\r\nA: b\r\n\r\nrest"}, 0, "", "", 0, 9, {}, 0, "", "<definitions/>\r\nA: b\r\n\r\nrest"},
      {"HTTP/0.9 in pieces",
       {"<a>", "\n</a>", "\r\n"}, 0, "", "", 0, 9, {}, 0, "", "<a>\n</a>\r\n"},
      {"an empty reply", {}, 0, "", "", 1, 0, {}, 0, "", ""},
      {"headers never complete",
       {"HTTP/1.0 200 OK\r\nContent-Type: a\r\n"}, 200, "200", "OK", 1, 0,
       {"HTTP/1.0 200 OK", "Content-Type: a"}, 0, "", ""},
      {"a status line without reason is taken as a header line by the next scan",
       {"HTTP/1.0 200\r\n", "A: b\r\n\r\nbody"}, 0, "", "", 1, 0, {"A: b"}, 0, "", "body"},
      {"a status line without reason in the only piece leaves all of it unread",
       {"HTTP/1.0 200\r\nA: b\r\n\r\nbody"}, 0, "", "", 1, 0, {}, 0, "", "HTTP/1.0 200\r\nA: b\r\n\r\nbody"},
      {"version numbers are read as decimals",
       {"HTTP/2.13 200 OK\r\n\r\n"}, 200, "200", "OK", 2, 13, {}, 0, "", ""},
  };
  // clang-format on
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.description);
    Canned c;
    // Every case ends with a close, so the exchange finishes and Get succeeds even when the reply
    // is malformed.
    c.Reply(cs.pieces);
    ASSERT_TRUE(c.Get());
    // A status line without a reason gives status 0. When it came in a piece of its own, the next
    // scan reads the lines that follow as headers. When it came together with everything else, all
    // of it stays body.
    EXPECT_EQ(c.client->StatusCode(), cs.status);
    EXPECT_EQ(c.client->StatusText(), cs.statusText);
    EXPECT_EQ(c.client->ReasonText(), cs.reason);
    EXPECT_EQ(c.client->MajorVersion(), cs.major);
    // A reply without a status line reports version 0.9, while an empty reply keeps 1.0.
    EXPECT_EQ(c.client->MinorVersion(), cs.minor);
    // When the header block never ends, the status line itself also shows up among the header
    // lines.
    EXPECT_EQ(c.client->HeaderLines(), cs.headerLines);
    // Content-Length and Content-Type count only in the form "Name: value" with a blank after the
    // colon; the name may be in any letter case. A Content-Length cuts the body at that length.
    EXPECT_EQ(c.client->ContentLength(), cs.contentLength);
    EXPECT_EQ(c.client->ContentType(), cs.contentType);
    EXPECT_EQ(c.client->Body(), cs.body);
    EXPECT_EQ(c.client->LastError(), 0);
  }
}

TEST(HttpClientTest, ReadsWhatIsStillWaitingWhenTheServerCloses) {
  Canned c;
  // Four pieces but only one read event.
  c.fake->incoming = {FakePiece{"HTTP/1.0 200 OK\r\n"}, FakePiece{"\r\nfirst,"}, FakePiece{"second,"},
                      FakePiece{"third"}};
  // One read event only, then the close: the rest is read before the exchange ends.
  c.fake->waits = {EventsWait(kSocketConnectEvent), EventsWait(kSocketWriteEvent), EventsWait(kSocketReadEvent),
                   EventsWait(kSocketCloseEvent)};
  // After the close, the client keeps receiving until end of stream, so the pieces no read event
  // announced still reach the body.
  ASSERT_TRUE(c.Get());
  EXPECT_EQ(c.client->StatusCode(), 200);
  EXPECT_EQ(c.client->Body(), "first,second,third");
}

TEST(HttpClientTest, AServerThatDoesNotCloseMakesTheGetFailAfterTheTimeout) {
  Canned c;
  // No close is scripted, so the next wait finds the queue empty and times out.
  c.Reply({"HTTP/1.0 200 OK\r\n\r\nbody"}, false);
  // Get fails, yet the status and body read so far are kept.
  EXPECT_FALSE(c.Get());
  EXPECT_EQ(c.client->LastError(), kErrorWaitTimeout);
  EXPECT_EQ(c.client->StatusCode(), 200);
  EXPECT_EQ(c.client->Body(), "body");
  // Each wait uses the timeout given to the constructor.
  EXPECT_EQ(c.log->waitTimeouts.back(), 1000);
}

TEST(HttpClientTest, AReceiveErrorEndsTheExchangeAsFinished) {
  Canned c;
  // The second piece makes the receive fail with this code.
  c.fake->incoming = {FakePiece{"HTTP/1.0 200 OK\r\n\r\npart"}, FakePiece{"", 10054}};
  c.fake->waits = {EventsWait(kSocketConnectEvent), EventsWait(kSocketWriteEvent), EventsWait(kSocketReadEvent),
                   EventsWait(kSocketReadEvent)};
  // A receive error ends the exchange as finished: Get succeeds, LastError keeps the code, and the
  // body read before stays.
  EXPECT_TRUE(c.Get());
  EXPECT_EQ(c.client->LastError(), 10054);
  EXPECT_EQ(c.client->StatusCode(), 200);
  EXPECT_EQ(c.client->Body(), "part");
}

TEST(HttpClientTest, ARefusedConnectionFails) {
  Canned c;
  platform::SocketEventRecord refused;
  refused.occurred = kSocketConnectEvent;
  refused.connectError = kErrorConnectionRefused;
  // The connect event itself carries the refusal.
  c.fake->waits = {test::FakeWait{platform::SocketWaitOutcome::Events, refused, 0}};
  EXPECT_FALSE(c.Get());
  EXPECT_EQ(c.client->LastError(), kErrorConnectionRefused);
  // The request is composed only on a write event, so none exists after a refused connect.
  EXPECT_EQ(c.client->RequestText(), "");
}

TEST(HttpClientTest, ReceivesInChunksOfTheFixedSize) {
  Canned c;
  const std::string body(kReceiveChunkSize + 100, 'x');
  // The body is 100 bytes longer than one chunk, after a 19-byte status block.
  c.Reply({"HTTP/1.0 200 OK\r\n\r\n" + body});
  ASSERT_TRUE(c.Get());
  EXPECT_EQ(c.client->Body(), body);
  // One read event: the first receive takes a whole chunk, the drain at the close the rest.
  EXPECT_EQ(c.log->Count("Receive"), 3);
}

// Where the answer must stop: a body at its limit is read, one byte more fails the
// exchange, and so does a header line or a header block beyond its limit.
TEST(HttpClientTest, AnAnswerBeyondItsLimitsFailsTheExchange) {
  // The status line is complete and counts toward neither limit below.
  const std::string status = "HTTP/1.0 200 OK\r\n";
  // "X-Long: " is 8 bytes, so this line is exactly kMaxHeaderLineBytes long.
  const std::string longestLine = "X-Long: " + std::string(kMaxHeaderLineBytes - 8, 'a');
  std::string manyLines;
  while (manyLines.size() <= kMaxHeaderBlockBytes) manyLines += "X-Line: " + std::string(1000, 'b') + "\r\n";
  struct Case {
    const char* description;
    std::vector<std::string> pieces;
    std::uint64_t maxBody;
    std::int32_t error;  // 0: the exchange succeeds
  };
  // For example, "01234" plus "567890" is 11 body bytes against a limit of 10, and the two
  // HTTP/0.9 pieces are 28 bytes against 20. An unfinished line or block counts as soon as it
  // passes its limit.
  const Case cases[] = {
      {"a body at the limit", {status + "\r\n", "0123456789"}, 10, 0},
      {"a body one byte beyond", {status + "\r\n01234", "567890"}, 10, kErrorBodyTooLarge},
      {"a body beyond in the piece that ends the header block", {status + "\r\n01234567890"}, 10, kErrorBodyTooLarge},
      {"an empty body with a zero limit", {status + "\r\n"}, 0, 0},
      {"an HTTP/0.9 answer beyond", {"<definitions>\n", "</definitions>"}, 20, kErrorBodyTooLarge},
      {"a header line at the limit", {status + longestLine + "\r\n\r\nbody"}, 10, 0},
      {"a header line at the limit, its CR LF apart", {status + longestLine + "\r", "\n\r\nbody"}, 10, 0},
      {"a header line one byte beyond", {status + longestLine + "a\r\n\r\nbody"}, 10, kErrorHeaderLineTooLong},
      {"a header line without end", {status + longestLine, "aa"}, 10, kErrorHeaderLineTooLong},
      {"a status line without end", {std::string(kMaxHeaderLineBytes + 2, 'H')}, 10, kErrorHeaderLineTooLong},
      {"header lines without end", {status, manyLines}, 10, kErrorHeaderBlockTooLarge},
      {"header lines without end, then one unfinished",
       {status + manyLines.substr(0, kMaxHeaderBlockBytes - 1000), std::string(2000, 'c')},
       10,
       kErrorHeaderBlockTooLarge},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.description);
    Canned c;
    c.client->SetMaxBodyBytes(cs.maxBody);
    c.Reply(cs.pieces);
    EXPECT_EQ(c.Get(), cs.error == 0);
    EXPECT_EQ(c.client->LastError(), cs.error);
    // The socket is closed exactly once, whether the exchange succeeds or is cut off.
    EXPECT_EQ(c.log->Count("Close"), 1);
    if (cs.error == 0) {
      EXPECT_LE(c.client->Body().size(), cs.maxBody);
    }
  }
}

TEST(HttpClientTest, TheBodyLimitIsTheDocumentLimitByDefault) {
  Canned c;
  EXPECT_EQ(c.client->MaxBodyBytes(), kMaxDocumentBytes);
  EXPECT_EQ(c.client->MaxRunTime(), kDefaultMaxFetchTime);
}

TEST(HttpClientTest, RunningOutOfMemoryFailsTheExchangeAndClosesTheSocket) {
  Canned c;
  // The second piece makes Receive throw std::bad_alloc.
  c.fake->incoming = {FakePiece{"HTTP/1.0 200 OK\r\n\r\npart"}, FakePiece{"", 0, true}};
  c.fake->waits = ExchangeWaits(2);
  EXPECT_FALSE(c.Get());
  // The throw becomes an error code instead of leaving Get.
  EXPECT_EQ(c.client->LastError(), kErrorOutOfMemory);
  EXPECT_EQ(c.log->Count("Close"), 1);
  // After the failure the client is no longer busy, so a new Get can start.
  EXPECT_FALSE(c.client->Busy());
  // The client stays usable.
  c.Reply({"HTTP/1.0 200 OK\r\n\r\nagain"});
  ASSERT_TRUE(c.Get());
  EXPECT_EQ(c.client->Body(), "again");
}

// ---- Real exchanges over loopback with the platform's sockets. ----

constexpr std::int32_t kLoopbackTimeoutMs = 5000;

// The header block the loopback server expects, carrying its actual port.
std::string LoopbackHeaders(std::uint16_t port) {
  return "Host: 127.0.0.1:" + std::to_string(port) + "\r\nUser-Agent: KX Proxy generator for WSDL\r\n";
}

TEST(HttpClientLoopbackTest, FetchesAReplyWithHeadersAndBody) {
  const std::string body = "<definitions name=\"x\">\r\n</definitions>\r\n";
  test::LoopbackServer server(test::HttpReply(
      "200 OK", body, {"Content-Type: text/xml; charset=utf-8", "Content-Length: " + std::to_string(body.size())}));
  // Without a started server the exchange below could only fail.
  ASSERT_TRUE(server.Started());
  HttpClient client(80, kLoopbackTimeoutMs);
  ASSERT_TRUE(client.Get(server.Port(), "GET", "127.0.0.1", "/svc/a.wsdl", "wsdl", LoopbackHeaders(server.Port()), ""));
  EXPECT_EQ(client.StatusCode(), 200);
  EXPECT_EQ(client.ReasonText(), "OK");
  EXPECT_EQ(client.ContentType(), "text/xml; charset=utf-8");
  EXPECT_EQ(client.ContentLength(), static_cast<std::int32_t>(body.size()));
  EXPECT_EQ(client.Body(), body);
  EXPECT_EQ(client.LastError(), 0);
  // The server received exactly the bytes the client reports as sent.
  EXPECT_EQ(server.Request(), "GET /svc/a.wsdl?wsdl HTTP/1.0\r\n" + LoopbackHeaders(server.Port()) + "\r\n");
  EXPECT_EQ(server.Request(), client.RequestText());
}

TEST(HttpClientLoopbackTest, AHeaderBlockInTimedPiecesIsPutTogether) {
  test::ServerScript script;
  // Each step is sent on its own, so the header block arrives split in the middle of a field name,
  // with its CR LF apart and its end in the same step as the body.
  script.steps = {
      {"HTTP/1.1 200 OK\r\nContent-", 0}, {"Type: text/xml\r\n", 30}, {"\r", 30}, {"\n<a/>", 30}, {"<b/>", 30}};
  test::LoopbackServer server(script);
  HttpClient client(80, kLoopbackTimeoutMs);
  ASSERT_TRUE(client.Get(server.Port(), "GET", "127.0.0.1", "/", "", "", ""));
  EXPECT_EQ(client.StatusCode(), 200);
  EXPECT_EQ(client.ContentType(), "text/xml");
  EXPECT_EQ(client.Body(), "<a/><b/>");
}

TEST(HttpClientLoopbackTest, AServerThatKeepsTheConnectionOpenMakesItFailAfterTheTimeout) {
  test::ServerScript script = test::HttpReply("200 OK", "<a/>");
  script.keepOpen = true;
  test::LoopbackServer server(script);
  // A 300 ms wait timeout, against a server that never closes.
  HttpClient client(80, 300);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.Get(server.Port(), "GET", "127.0.0.1", "/", "", "", ""));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(client.LastError(), kErrorWaitTimeout);
  EXPECT_EQ(client.StatusCode(), 200);
  EXPECT_EQ(client.Body(), "<a/>");
  // The lower bound leaves room for timer granularity; the upper bound only catches a wait that
  // never ends.
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(HttpClientLoopbackTest, AServerThatClosesAtOnceGivesAnEmptyReply) {
  test::ServerScript script;
  // The server closes without reading the request.
  script.readRequestFirst = false;
  test::LoopbackServer server(script);
  HttpClient client(80, kLoopbackTimeoutMs);
  // A connection closed at once counts as a finished exchange with an empty reply.
  EXPECT_TRUE(client.Get(server.Port(), "GET", "127.0.0.1", "/", "", "", ""));
  EXPECT_EQ(client.StatusCode(), 0);
  EXPECT_EQ(client.Body(), "");
  EXPECT_TRUE(client.HeaderLines().empty());
}

TEST(HttpClientLoopbackTest, ReadsALargeBodyWhole) {
  std::string body;
  body.reserve(6 * 1024 * 1024);
  // Grows the body past 6 MiB out of numbered items, so misplaced bytes change the content and not
  // just the size.
  for (int i = 0; body.size() < 6 * 1024 * 1024; ++i) body += "<item n=\"" + std::to_string(i) + "\"/>\n";
  test::ServerScript script;
  script.steps = test::SplitIntoSteps("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body, 4096);
  test::LoopbackServer server(script);
  HttpClient client(80, kLoopbackTimeoutMs);
  ASSERT_TRUE(client.Get(server.Port(), "GET", "127.0.0.1", "/big.wsdl", "", "", ""));
  EXPECT_EQ(client.StatusCode(), 200);
  // The sizes are compared first; the == below then checks the content without printing megabytes
  // when it fails.
  EXPECT_EQ(client.Body().size(), body.size());
  EXPECT_TRUE(client.Body() == body);
}

TEST(HttpClientLoopbackTest, AServerTricklingBytesIsCutOffAtTheOverallLimit) {
  // Each byte comes well within the limit of each wait; only the limit of the whole
  // exchange ends it.
  test::ServerScript script;
  // One byte per step, with the server keeping the connection open afterwards.
  script.steps = test::SplitIntoSteps("HTTP/1.0 200 OK\r\n\r\n" + std::string(100000, 'x'), 1, 20);
  script.keepOpen = true;
  test::LoopbackServer server(script);
  ASSERT_TRUE(server.Started());
  HttpClient client(80, kLoopbackTimeoutMs);
  // Only the one-second limit on the whole exchange can stop it, since the per-wait timeout is
  // never reached.
  client.SetMaxRunTime(std::chrono::seconds(1));
  EXPECT_FALSE(client.Get(server.Port(), "GET", "127.0.0.1", "/", "", "", ""));
  EXPECT_EQ(client.LastError(), kErrorRunTimeExceeded);
  // The exchange ended before all 100000 bytes were read.
  EXPECT_LT(client.Body().size(), 100000u);
}

TEST(HttpClientLoopbackTest, AnEndlessBodyIsCutOffAtTheLimit) {
  test::ServerScript script;
  script.steps = {{"HTTP/1.0 200 OK\r\n\r\n", 0}};
  // 64 × 65536 = 4194304 bytes, far beyond the limit of 1000000 set below.
  for (int i = 0; i < 64; ++i) script.steps.push_back({std::string(65536, 'y'), 0});
  script.keepOpen = true;
  test::LoopbackServer server(script);
  ASSERT_TRUE(server.Started());
  HttpClient client(80, kLoopbackTimeoutMs);
  client.SetMaxBodyBytes(1000000);
  EXPECT_FALSE(client.Get(server.Port(), "GET", "127.0.0.1", "/", "", "", ""));
  EXPECT_EQ(client.LastError(), kErrorBodyTooLarge);
  // Whatever was kept stays within the limit.
  EXPECT_LE(client.Body().size(), 1000000u);
}

TEST(HttpClientLoopbackTest, ConnectsToLocalhostInCapitalsWithoutALookup) {
  test::LoopbackServer server(test::HttpReply("200 OK", "local"));
  // The server's port is the default, so Get's port 0 is replaced by it.
  HttpClient client(server.Port(), kLoopbackTimeoutMs);
  ASSERT_TRUE(client.Get(0, "GET", "LOCALHOST", "/x", "", "", ""));
  EXPECT_EQ(client.Body(), "local");
  // LOCALHOST was resolved without a lookup and left no cache entry.
  EXPECT_TRUE(client.HostCache().empty());
  EXPECT_EQ(server.Request().substr(0, 17), "GET /x HTTP/1.0\r\n");
}

TEST(HttpClientLoopbackTest, ARefusedConnectionFails) {
  // Nothing listens on this port, so the connect is refused.
  const std::uint16_t port = test::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  // The long timeout makes sure the failure comes from the refusal and not from a wait timing out.
  HttpClient client(80, 10000);
  EXPECT_FALSE(client.Get(port, "GET", "127.0.0.1", "/", "", "", ""));
  EXPECT_EQ(client.LastError(), kErrorConnectionRefused);
}

TEST(HttpClientLoopbackTest, ServesOneClientAfterAnother) {
  // The reply depends on the request, so each client can be matched with its own answer.
  test::LoopbackServer server([](const std::string& request) {
    return test::HttpReply("200 OK", request.find("/b") != std::string::npos ? "bee" : "ay");
  });
  for (const std::string& path : {std::string("/a"), std::string("/b")}) {
    HttpClient client(80, kLoopbackTimeoutMs);
    ASSERT_TRUE(client.Get(server.Port(), "GET", "127.0.0.1", path, "", "", ""));
    EXPECT_EQ(client.Body(), path == "/b" ? "bee" : "ay");
  }
  // Waits for both connections to be served before their count is read.
  EXPECT_TRUE(server.WaitForFinished(2, 5000));
  EXPECT_EQ(server.Connections(), 2u);
}

}  // namespace
}  // namespace kx
