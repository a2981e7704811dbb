/*
 * Tests an event-driven socket client base by subclassing it as RecordingSocket and running it
 * over FakeSocketEvents, which replays scripted waits, select and connect results, sends and
 * incoming pieces, and logs every call into a shared FakeSocketLog. Harness gives the fake to the
 * socket and keeps a raw pointer so each test can script the fake before calling Run, Send or
 * Receive. Run opens, selects the connect event, connects and waits, then selects the exchange
 * events and sends each reported event to OnConnected, OnWritable, OnReadable or OnClosed until
 * the exchange ends. Tests check the result, LastError, the order of operations and the logged
 * calls. The last tests drive the platform's own event layer against a loopback server and check
 * its address helpers.
 */
#include "retrieval/event_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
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
using platform::SocketWaitOutcome;
using test::EventsWait;
using test::FakePiece;
using test::FakeSend;
using test::FakeSocketEvents;
using test::FakeSocketLog;
using test::FakeWait;

// All four event bits together; one wait that reports all of them checks that they are handled in
// the order connected, writable, readable, closed.
constexpr std::uint32_t kAllEvents = kSocketConnectEvent | kSocketReadEvent | kSocketWriteEvent | kSocketCloseEvent;
// The fake logs each Select as "Select " plus the event mask in decimal, so these strings let
// whole call sequences be compared as plain text.
const std::string kSelectConnect = "Select " + std::to_string(kSocketConnectEvent);
const std::string kSelectExchange =
    "Select " + std::to_string(kSocketReadEvent | kSocketWriteEvent | kSocketCloseEvent);

// Records the event operations it is called for, answers as configured, and on each
// readable event receives once into a small buffer.
class RecordingSocket : public EventSocket {
 public:
  // The base takes ownership of the event layer, so the fake lives only as long as this socket.
  RecordingSocket(std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events)
      : EventSocket(timeoutMs, std::move(events)) {}

  // One entry per event operation, in call order; tests compare the whole list with the sequence
  // they expect.
  std::vector<std::string> operations;
  std::string received;
  // Values the operations return. A false answer ends the exchange, yet the run still succeeds
  // with error 0, as the "ends it" cases show.
  bool answerConnected = true;
  bool answerReadable = true;
  bool answerWritable = true;
  // When false, OnReadable consumes nothing, and the drain after a close then calls it only once.
  bool receiveOnReadable = true;
  // Sent from OnConnected when not empty; what the socket does not take is queued for later write
  // events.
  std::string sendOnConnected;
  // Ends the exchange as failed with this error on a readable event (0: does not).
  std::int32_t abortOnReadable = 0;
  // Called on a readable event, to throw from inside the event loop.
  std::function<void()> failOnReadable;
  // Run again from inside OnConnected, to see the busy guard.
  bool runAgainOnConnected = false;
  // Start as true and 0, so a test can see that the nested Run really answered false with an
  // error.
  bool nestedResult = true;
  std::int32_t nestedError = 0;

 protected:
  bool OnConnected() override {
    operations.push_back("connected");
    if (runAgainOnConnected) {
      // The outer Run is still busy here, so this call must be refused without opening a second
      // socket.
      nestedResult = Run(0x7F000001, 80);
      nestedError = LastError();
    }
    // Send may take only part of the data; the rest is queued and flushed on later write events.
    if (!sendOnConnected.empty()) Send(sendOnConnected.data(), sendOnConnected.size());
    return answerConnected;
  }
  bool OnReadable() override {
    operations.push_back("readable");
    if (failOnReadable) failOnReadable();
    // Whatever Abort returns is returned as this operation's answer; the run then fails with
    // abortOnReadable as its error.
    if (abortOnReadable != 0) return Abort(abortOnReadable);
    if (receiveOnReadable) {
      // Only 4 bytes per receive, so a longer piece needs several readable calls: 10 bytes come in
      // as 4, 4 and 2.
      char buffer[4];
      std::size_t count = 0;
      // A failed receive returns false, which ends the exchange at once; the receive error stays
      // in LastError.
      if (!Receive(buffer, sizeof buffer, count)) return false;
      received.append(buffer, count);
    }
    return answerReadable;
  }
  bool OnWritable() override {
    operations.push_back("writable");
    return answerWritable;
  }
  void OnClosed() override { operations.push_back("closed"); }
};

// The log is shared so that a test can still read it after the socket, and with it the fake, has
// been destroyed; fake is valid only while socket exists.
struct Harness {
  std::shared_ptr<FakeSocketLog> log = std::make_shared<FakeSocketLog>();
  FakeSocketEvents* fake = nullptr;
  std::unique_ptr<RecordingSocket> socket;

  explicit Harness(std::int32_t startError = 0, std::int32_t timeoutMs = 1000) {
    auto events = std::make_unique<FakeSocketEvents>(log);
    fake = events.get();
    // Set before the socket is built, because starting the socket layer is already logged and
    // reflected in Initialised right after construction.
    fake->startError = startError;
    socket = std::make_unique<RecordingSocket>(timeoutMs, std::move(events));
  }
};

TEST(EventSocketTest, StartsTheSocketLayerAndStopsItWhenDestroyed) {
  Harness h(0, 1234);
  EXPECT_TRUE(h.socket->Initialised());
  EXPECT_EQ(h.socket->LastError(), 0);
  EXPECT_EQ(h.socket->TimeoutMs(), 1234);
  std::shared_ptr<FakeSocketLog> log = h.log;
  // Destroying the socket is what logs Stop after the Start from construction.
  h.socket.reset();
  EXPECT_EQ(log->calls, (std::vector<std::string>{"Start", "Stop"}));
}

TEST(EventSocketTest, WithoutTheSocketLayerEveryRunFails) {
  // When Start fails, its error becomes LastError, Run fails with kErrorNotInitialised, and
  // destruction does not call Stop.
  Harness h(platform::kSocketVersionNotSupported);
  EXPECT_FALSE(h.socket->Initialised());
  EXPECT_EQ(h.socket->LastError(), 10092);
  EXPECT_FALSE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.socket->LastError(), kErrorNotInitialised);
  std::shared_ptr<FakeSocketLog> log = h.log;
  h.socket.reset();
  EXPECT_EQ(log->calls, (std::vector<std::string>{"Start"}));  // no socket, no Stop
}

// Every Wait uses the constructor's timeout of 777 ms, both while connecting and during the
// exchange.
TEST(EventSocketTest, ConnectsToTheAddressAndPortAndWaitsWithTheTimeout) {
  Harness h(0, 777);
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketCloseEvent));
  EXPECT_TRUE(h.socket->Run(0x0A000001, 8080));
  EXPECT_EQ(h.log->connectAddress, 0x0A000001u);
  EXPECT_EQ(h.log->connectPort, 8080);
  EXPECT_EQ(h.log->waitTimeouts, (std::vector<std::int32_t>{777, 777}));
  // The single Receive comes from the drain after the close event: nothing is queued, so it gets
  // zero bytes and the drain stops after one readable call.
  EXPECT_EQ(h.log->calls, (std::vector<std::string>{"Start", "Open", kSelectConnect, "Connect", "Wait", kSelectExchange,
                                                    "Wait", "Receive", "Close"}));
  EXPECT_EQ(h.socket->operations, (std::vector<std::string>{"connected", "readable", "closed"}));
  EXPECT_FALSE(h.socket->Busy());
  EXPECT_EQ(h.socket->LastError(), 0);
}

// How a run ends, for every way it can end before or during the exchange.
TEST(EventSocketTest, EndsWithTheRightResultErrorAndOperations) {
  // selectErrors answers the Select calls in order; connectResult defaults to would-block, meaning
  // the connect is still pending; socketClosed is false only when Open fails and so there is no
  // socket to close.
  struct Case {
    const char* description;
    std::int32_t openError = 0;
    std::vector<std::int32_t> selectErrors;
    std::int32_t connectResult = kErrorWouldBlock;
    std::vector<FakeWait> waits;
    bool answerConnected = true;
    bool answerWritable = true;
    bool answerReadable = true;
    bool expectedResult;
    std::int32_t expectedError;
    std::vector<std::string> expectedOperations;
    bool socketClosed = true;
  };
  // Builds a wait that reports the given events with the same error set on the error field of each
  // event that occurred.
  auto withError = [](std::uint32_t occurred, std::int32_t error) {
    FakeWait wait = EventsWait(occurred);
    if (occurred & kSocketConnectEvent) wait.events.connectError = error;
    if (occurred & kSocketReadEvent) wait.events.readError = error;
    if (occurred & kSocketWriteEvent) wait.events.writeError = error;
    if (occurred & kSocketCloseEvent) wait.events.closeError = error;
    return wait;
  };
  // A wait that fails outright; its error, not a timeout, becomes the run's error.
  FakeWait failedWait;
  failedWait.outcome = SocketWaitOutcome::Failed;
  failedWait.error = 10038;
  FakeWait timedOut;
  timedOut.outcome = SocketWaitOutcome::TimedOut;
  const FakeWait connected = EventsWait(kSocketConnectEvent);

  // clang-format off
  const Case cases[] = {
      {"socket creation fails", 10024, {}, kErrorWouldBlock, {}, true, true, true, false, 10024, {}, false},
      {"choosing the connect event fails", 0, {10022}, kErrorWouldBlock, {}, true, true, true, false, 10022, {}},
      {"connect refused at once", 0, {}, 10061, {}, true, true, true, false, 10061, {}},
      {"connect done at once goes on", 0, {}, 0, {connected, EventsWait(kSocketCloseEvent)}, true, true, true, true, 0,
       {"connected", "readable", "readable", "closed"}},
      {"wait times out", 0, {}, kErrorWouldBlock, {timedOut}, true, true, true, false, 258, {}},
      {"nothing ever happens", 0, {}, kErrorWouldBlock, {}, true, true, true, false, 258, {}},
      {"wait fails", 0, {}, kErrorWouldBlock, {failedWait}, true, true, true, false, 10038, {}},
      {"connect event with an error", 0, {}, kErrorWouldBlock, {withError(kSocketConnectEvent, 10061)}, true, true, true,
       false, 10061, {}},
      {"choosing the exchange events fails", 0, {0, 10050}, kErrorWouldBlock, {connected}, true, true, true, false, 10050,
       {}},
      {"OnConnected ends it", 0, {}, kErrorWouldBlock, {connected, EventsWait(kSocketWriteEvent)}, false, true, true, true,
       0, {"connected"}},
      {"write with network down", 0, {}, kErrorWouldBlock, {connected, withError(kSocketWriteEvent, 10050)}, true, true,
       true, false, 10050, {"connected"}},
      {"write with another error goes on", 0, {}, kErrorWouldBlock,
       {connected, withError(kSocketWriteEvent, 10054), EventsWait(kSocketCloseEvent)}, true, true, true, true, 0,
       {"connected", "writable", "readable", "readable", "closed"}},
      {"OnWritable ends it", 0, {}, kErrorWouldBlock, {connected, EventsWait(kSocketWriteEvent)}, true, false, true, true, 0,
       {"connected", "writable"}},
      {"read with network down", 0, {}, kErrorWouldBlock, {connected, withError(kSocketReadEvent, 10050)}, true, true, true,
       false, 10050, {"connected"}},
      {"OnReadable ends it", 0, {}, kErrorWouldBlock, {connected, EventsWait(kSocketReadEvent)}, true, true, false, true, 0,
       {"connected", "readable"}},
      {"close with an error", 0, {}, kErrorWouldBlock, {connected, withError(kSocketCloseEvent, 10054)}, true, true, true,
       false, 10054, {"connected"}},
      {"timeout after the connection", 0, {}, kErrorWouldBlock, {connected, EventsWait(kSocketWriteEvent)}, true, true,
       true, false, 258, {"connected", "writable"}},
      {"all four in one wait, in order", 0, {}, kErrorWouldBlock, {EventsWait(kAllEvents)}, true, true, true, true, 0,
       {"connected", "writable", "readable", "readable", "closed"}},
      {"an empty record waits again", 0, {}, kErrorWouldBlock, {connected, EventsWait(0), EventsWait(kSocketCloseEvent)},
       true, true, true, true, 0, {"connected", "readable", "readable", "closed"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Notable cases: an empty waits list ends like a timed-out wait; a write error other than the
    // network-down one is ignored and OnWritable still runs; a record with no events just leads to
    // another wait.
    SCOPED_TRACE(c.description);
    Harness h;
    h.fake->openError = c.openError;
    h.fake->selectErrors = c.selectErrors;
    h.fake->connectResult = c.connectResult;
    h.fake->waits.assign(c.waits.begin(), c.waits.end());
    // Each case queues "ab", so a close event drains with two readable calls: one gets "ab" and
    // one gets zero bytes.
    h.fake->incoming.push_back(FakePiece{"ab"});
    h.socket->answerConnected = c.answerConnected;
    h.socket->answerWritable = c.answerWritable;
    h.socket->answerReadable = c.answerReadable;
    EXPECT_EQ(h.socket->Run(0x7F000001, 80), c.expectedResult);
    EXPECT_EQ(h.socket->LastError(), c.expectedError);
    EXPECT_EQ(h.socket->operations, c.expectedOperations);
    EXPECT_FALSE(h.socket->Busy());
    // Close happens once for every way a run ends, except when no socket was opened.
    EXPECT_EQ(h.log->Count("Close"), c.socketClosed ? 1 : 0);
  }
}

// With an overall limit each wait lasts at most the time left; a wait cut short by it
// fails the run as past the limit, one that ends at its own limit as a wait timeout.
TEST(EventSocketTest, EachWaitLastsAtMostTheTimeLeftOfTheRun) {
  using std::chrono::milliseconds;
  // maxRunTime is the optional limit for the whole run; longestWait is the upper bound every
  // logged wait timeout must respect.
  struct Case {
    const char* description;
    std::int32_t timeoutMs;
    std::optional<milliseconds> maxRunTime;
    std::int32_t longestWait;  // the waits all last at most this, and more than half of it
    std::int32_t error;
  };
  // With timeoutMs -1 there is no limit per wait, so the 2000 ms left of the run bounds every
  // wait.
  const Case cases[] = {
      {"the time left is shorter", 60000, milliseconds(2000), 2000, kErrorRunTimeExceeded},
      {"the time left is shorter than a wait without limit", -1, milliseconds(2000), 2000, kErrorRunTimeExceeded},
      {"the wait limit is shorter", 200, milliseconds(600000), 200, kErrorWaitTimeout},
      {"no overall limit", 200, std::nullopt, 200, kErrorWaitTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Harness h(0, c.timeoutMs);
    h.socket->SetMaxRunTime(c.maxRunTime);
    h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
    EXPECT_FALSE(h.socket->Run(0x7F000001, 80));
    EXPECT_EQ(h.socket->LastError(), c.error);
    // Two waits are logged: the connect wait and the one that ends the run. Both lie above half
    // the bound, so the time left shrank little between them.
    ASSERT_EQ(h.log->waitTimeouts.size(), 2u);
    for (const std::int32_t wait : h.log->waitTimeouts) {
      EXPECT_LE(wait, c.longestWait);
      EXPECT_GT(wait, c.longestWait / 2);
    }
    EXPECT_EQ(h.log->Count("Close"), 1);
  }
}

// With zero time left the run fails before waiting, but it still closes the socket it opened and
// is no longer busy.
TEST(EventSocketTest, ARunWithoutTimeLeftFailsBeforeItsFirstWait) {
  Harness h;
  h.socket->SetMaxRunTime(std::chrono::milliseconds(0));
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  EXPECT_FALSE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.socket->LastError(), kErrorRunTimeExceeded);
  EXPECT_EQ(h.log->Count("Wait"), 0);
  EXPECT_EQ(h.log->Count("Close"), 1);
  EXPECT_FALSE(h.socket->Busy());
}

// An event operation that aborts, or throws, fails the run with its error, in the loop
// and in the drain after the peer closed.
TEST(EventSocketTest, AnAbortingOrThrowingOperationFailsTheRun) {
  // readEvent is the event that leads to OnReadable: a read event inside the loop, or a close
  // event whose drain calls it.
  struct Case {
    const char* description;
    std::uint32_t readEvent;  // the event that makes the operation run
    std::int32_t abortError;
    std::function<void()> failure;
    std::int32_t expectedError;
  };
  // std::bad_alloc and std::length_error both end as kErrorOutOfMemory; any other exception ends
  // as kErrorEventOperationFailed, and Run returns false instead of throwing.
  const Case cases[] = {
      {"abort on a read event", kSocketReadEvent, 4242, nullptr, 4242},
      {"abort in the drain", kSocketCloseEvent, 4242, nullptr, 4242},
      {"out of memory", kSocketReadEvent, 0, [] { throw std::bad_alloc(); }, kErrorOutOfMemory},
      {"a string beyond its largest size", kSocketReadEvent, 0, [] { throw std::length_error("x"); },
       kErrorOutOfMemory},
      {"another exception", kSocketCloseEvent, 0, [] { throw std::runtime_error("x"); }, kErrorEventOperationFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Harness h;
    h.socket->abortOnReadable = c.abortError;
    h.socket->failOnReadable = c.failure;
    h.fake->waits = {EventsWait(kSocketConnectEvent), EventsWait(c.readEvent), EventsWait(kSocketCloseEvent)};
    EXPECT_FALSE(h.socket->Run(0x7F000001, 80));
    EXPECT_EQ(h.socket->LastError(), c.expectedError);
    EXPECT_EQ(h.log->Count("Close"), 1);
    EXPECT_FALSE(h.socket->Busy());
    // The operation fails on its first call, so neither a second readable nor closed is recorded.
    EXPECT_EQ(h.socket->operations, (std::vector<std::string>{"connected", "readable"}));
  }
}

TEST(EventSocketTest, IsBusyDuringTheExchangeAndRefusesASecondRun) {
  Harness h;
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketCloseEvent));
  h.socket->runAgainOnConnected = true;
  EXPECT_TRUE(h.socket->Run(0x7F000001, 80));
  EXPECT_FALSE(h.socket->nestedResult);
  EXPECT_EQ(h.socket->nestedError, kErrorAlreadyConnected);
  EXPECT_FALSE(h.socket->Busy());
  // One Open only: the refused nested Run never opened a socket.
  EXPECT_EQ(h.log->Count("Open"), 1);
}

// Bytes still waiting when the peer closes are read before the exchange ends.
TEST(EventSocketTest, DrainsWhatIsStillWaitingWhenThePeerCloses) {
  // receiveWhenEmpty is what the fake receive answers once no pieces are left: 0 for end of
  // stream, or would-block.
  struct Case {
    const char* description;
    std::vector<std::string> pieces;
    std::int32_t receiveWhenEmpty;
    std::string expectedReceived;
    int expectedReadable;
  };
  // The drain calls OnReadable until a receive gets zero bytes. "abcd", "efgh", "ij" plus the
  // final empty receive make 4 calls; with would-block after "abcd" and "ef" it is 3.
  const Case cases[] = {
      {"everything read, the end of the stream stops it", {"abcd", "efgh", "ij"}, 0, "abcdefghij", 4},
      {"would-block stops it", {"abcd", "ef"}, kErrorWouldBlock, "abcdef", 3},
      {"nothing waiting", {}, 0, "", 1},
      {"a long piece in small receives", {"0123456789"}, 0, "0123456789", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Harness h;
    h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
    h.fake->waits.push_back(EventsWait(kSocketCloseEvent));
    for (const std::string& piece : c.pieces) h.fake->incoming.push_back(FakePiece{piece});
    h.fake->receiveWhenEmpty = c.receiveWhenEmpty;
    EXPECT_TRUE(h.socket->Run(0x7F000001, 80));
    EXPECT_EQ(h.socket->received, c.expectedReceived);
    std::vector<std::string> expected{"connected"};
    for (int i = 0; i < c.expectedReadable; ++i) expected.push_back("readable");
    expected.push_back("closed");
    EXPECT_EQ(h.socket->operations, expected);
  }
}

// Read and close come in one wait: the read event receives "abcd", the drain receives "ef", then
// the failed receive makes OnReadable answer false; the run still returns true, "never" is not
// read and OnClosed is not called.
TEST(EventSocketTest, DrainStopsAtAReceiveErrorAndStillEndsAsFinished) {
  Harness h;
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketReadEvent | kSocketCloseEvent));
  h.fake->incoming = {FakePiece{"abcd"}, FakePiece{"ef"}, FakePiece{"", 10054}, FakePiece{"never"}};
  EXPECT_TRUE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.socket->received, "abcdef");
  EXPECT_EQ(h.socket->LastError(), 10054);
  // OnReadable answered false on the failed receive: the exchange ended there.
  EXPECT_EQ(h.socket->operations, (std::vector<std::string>{"connected", "readable", "readable", "readable"}));
}

// The drain calls OnReadable once and stops even though "abcd" is still waiting, since nothing is
// received.
TEST(EventSocketTest, DrainCallsOnReadableOnceWhenItDoesNotReceive) {
  Harness h;
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketCloseEvent));
  h.fake->incoming.push_back(FakePiece{"abcd"});
  h.socket->receiveOnReadable = false;
  EXPECT_TRUE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.socket->operations, (std::vector<std::string>{"connected", "readable", "closed"}));
}

TEST(EventSocketTest, SendsAtOnceWhatTheSocketTakes) {
  // sends scripts the fake's answers as bytes taken, plus an error; with no script left the fake
  // takes everything offered.
  struct Case {
    const char* description;
    std::vector<FakeSend> sends;
    std::string data;
    bool expectedResult;
    std::string expectedSent;
    std::size_t expectedPending;
    std::int32_t expectedError;
    int expectedSendCalls;
  };
  // Send keeps calling while bytes remain: 3 + 4 + the last 4 of "hello world" is 3 calls.
  // Would-block, or a call that takes nothing, queues the rest and still succeeds; any other error
  // fails with nothing queued.
  const Case cases[] = {
      {"all at once", {}, "hello world", true, "hello world", 0, 0, 1},
      {"in partial sends", {{3}, {4}}, "hello world", true, "hello world", 0, 0, 3},
      {"would-block queues the rest", {{5}, {0, kErrorWouldBlock}}, "hello world", true, "hello", 6, 0, 2},
      {"would-block at once queues all", {{0, kErrorWouldBlock}}, "hello", true, "", 5, 0, 1},
      {"a send that takes nothing queues the rest", {{2}, {0}}, "hello", true, "he", 3, 0, 2},
      {"another error fails", {{2}, {0, 10054}}, "hello", false, "he", 0, 10054, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Harness h;
    h.fake->sends.assign(c.sends.begin(), c.sends.end());
    EXPECT_EQ(h.socket->Send(c.data.data(), c.data.size()), c.expectedResult);
    EXPECT_EQ(h.log->sent, c.expectedSent);
    EXPECT_EQ(h.socket->PendingBytes(), c.expectedPending);
    EXPECT_EQ(h.socket->LastError(), c.expectedError);
    EXPECT_EQ(h.log->Count("Send"), c.expectedSendCalls);
  }
}

// The queue holds 2 bytes after OnConnected and 1 after the first write event; the second write
// event sends the last byte with the unscripted take-all answer, which makes 5 Send calls.
TEST(EventSocketTest, WriteEventsFlushWhatASendLeftQueued) {
  Harness h;
  // OnConnected sends "first-": the socket takes "firs", then would block.
  // The first write event flushes "t" and would block again; the second flushes "-".
  h.fake->sends = {{4}, {0, kErrorWouldBlock}, {1}, {0, kErrorWouldBlock}};
  h.socket->sendOnConnected = "first-";
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketWriteEvent));
  h.fake->waits.push_back(EventsWait(kSocketWriteEvent));
  h.fake->waits.push_back(EventsWait(kSocketCloseEvent));
  EXPECT_TRUE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.log->sent, "first-");
  EXPECT_EQ(h.log->Count("Send"), 5);
  EXPECT_EQ(h.socket->PendingBytes(), 0u);
  EXPECT_EQ(h.socket->operations,
            (std::vector<std::string>{"connected", "writable", "writable", "readable", "closed"}));
}

// Once bytes are queued, later Sends append behind them without calling the socket, so 4 + 4 + 5 =
// 13 bytes wait after a single Send call.
TEST(EventSocketTest, FlushKeepsTheOrderOfQueuedBuffers) {
  Harness h;
  h.fake->sends = {{0, kErrorWouldBlock}};
  ASSERT_TRUE(h.socket->Send("one,", 4));
  // This scripted error is never hit, since the queued data makes the next Send append instead of
  // sending.
  h.fake->sends = {{0, 10054}};  // a queued buffer goes behind without a send call
  ASSERT_TRUE(h.socket->Send("two,", 4));
  ASSERT_TRUE(h.socket->Send("three", 5));
  EXPECT_EQ(h.log->Count("Send"), 1);
  EXPECT_EQ(h.socket->PendingBytes(), 13u);
  // The first write event flushes "on" and "e" and then blocks; the second flushes the rest in
  // order.
  h.fake->sends = {{2}, {1}, {0, kErrorWouldBlock}, {}, {}, {}};
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketWriteEvent));
  h.fake->waits.push_back(EventsWait(kSocketWriteEvent));
  h.fake->waits.push_back(EventsWait(kSocketCloseEvent));
  EXPECT_TRUE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.log->sent, "one,two,three");
  EXPECT_EQ(h.socket->PendingBytes(), 0u);
  EXPECT_EQ(h.socket->operations,
            (std::vector<std::string>{"connected", "writable", "writable", "readable", "closed"}));
}

// A flush that fails on a write event ends the run with the send error before OnWritable runs, and
// the socket is still closed.
TEST(EventSocketTest, AFailedFlushEndsTheRunAsFailed) {
  Harness h;
  h.fake->sends = {{0, kErrorWouldBlock}};
  ASSERT_TRUE(h.socket->Send("data", 4));
  h.fake->sends = {{0, 10054}};
  h.fake->waits.push_back(EventsWait(kSocketConnectEvent));
  h.fake->waits.push_back(EventsWait(kSocketWriteEvent));
  EXPECT_FALSE(h.socket->Run(0x7F000001, 80));
  EXPECT_EQ(h.socket->LastError(), 10054);
  EXPECT_EQ(h.socket->operations, (std::vector<std::string>{"connected"}));
  EXPECT_EQ(h.log->Count("Close"), 1);
}

TEST(EventSocketTest, ReceiveAnswersWouldBlockWithZeroBytesAndFailsOnErrors) {
  Harness h;
  char buffer[8];
  std::size_t count = 99;
  h.fake->receiveWhenEmpty = kErrorWouldBlock;
  // Would-block is not a failure: Receive succeeds, overwrites count with 0 and leaves LastError
  // at 0.
  EXPECT_TRUE(h.socket->Receive(buffer, sizeof buffer, count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(h.socket->LastError(), 0);
  h.fake->incoming = {FakePiece{"abc"}, FakePiece{"", 10053}};
  EXPECT_TRUE(h.socket->Receive(buffer, sizeof buffer, count));
  EXPECT_EQ(std::string(buffer, count), "abc");
  // A receive error fails the call, sets count to 0 and keeps the error as LastError.
  EXPECT_FALSE(h.socket->Receive(buffer, sizeof buffer, count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(h.socket->LastError(), 10053);
}

// ---- The platform's own socket events, against the loopback server. ----

struct PlatformEvents {
  // events is declared before started, so it is built before Start is called on it; Stop runs only
  // if Start returned 0.
  std::unique_ptr<platform::SocketEvents> events = platform::CreateSocketEvents();
  bool started = events->Start() == 0;
  ~PlatformEvents() {
    if (started) events->Stop();
  }
  // Waits until one of the wanted events arrives (or the wait ends otherwise).
  SocketWaitOutcome WaitFor(std::uint32_t wanted, std::int32_t timeoutMs, platform::SocketEventRecord& record) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::int32_t error = 0;
      const SocketWaitOutcome outcome = events->Wait(timeoutMs, record, error);
      if (outcome != SocketWaitOutcome::Events || (record.occurred & wanted) != 0) return outcome;
      if (std::chrono::steady_clock::now() > until) return SocketWaitOutcome::TimedOut;
    }
  }
};

TEST(EventSocketPlatformTest, ReportsConnectThenOneWriteThenReadAndClose) {
  test::LoopbackServer server(test::ServerScript{{{"reply", 100}}, false, true});
  ASSERT_TRUE(server.Started());
  PlatformEvents p;
  ASSERT_TRUE(p.started);
  ASSERT_EQ(p.events->Open(), 0);
  ASSERT_EQ(p.events->Select(kSocketConnectEvent), 0);
  const std::int32_t connect = p.events->Connect(0x7F000001, server.Port());
  // The connect may finish at once or report would-block; both lead on to the connect event.
  EXPECT_TRUE(connect == 0 || connect == kErrorWouldBlock) << connect;

  platform::SocketEventRecord record;
  ASSERT_EQ(p.WaitFor(kSocketConnectEvent, 3000, record), SocketWaitOutcome::Events);
  EXPECT_EQ(record.connectError, 0);
  ASSERT_EQ(p.events->Select(kSocketReadEvent | kSocketWriteEvent | kSocketCloseEvent), 0);
  ASSERT_EQ(p.WaitFor(kSocketWriteEvent, 3000, record), SocketWaitOutcome::Events);
  // Right after the exchange events are selected, the only event expected is a single write event.
  EXPECT_EQ(record.occurred, kSocketWriteEvent);

  // Writable again is not reported until a send would block: nothing happens now.
  std::int32_t error = 0;
  EXPECT_EQ(p.events->Wait(50, record, error), SocketWaitOutcome::TimedOut);

  const std::string request = "GET / HTTP/1.0\r\n\r\n";
  std::size_t sent = 0;
  ASSERT_EQ(p.events->Send(request.data(), request.size(), sent), 0);
  EXPECT_EQ(sent, request.size());

  std::string received;
  bool closed = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Reads whatever each read event offers, up to 64 bytes, until the close event arrives or 5
  // seconds pass.
  while (!closed && std::chrono::steady_clock::now() < until) {
    const SocketWaitOutcome outcome = p.events->Wait(3000, record, error);
    ASSERT_EQ(outcome, SocketWaitOutcome::Events);
    if (record.occurred & kSocketReadEvent) {
      char buffer[64];
      std::size_t count = 0;
      ASSERT_EQ(p.events->Receive(buffer, sizeof buffer, count), 0);
      received.append(buffer, count);
    }
    if (record.occurred & kSocketCloseEvent) {
      EXPECT_EQ(record.closeError, 0);
      closed = true;
    }
  }
  EXPECT_TRUE(closed);
  // Whatever was not read with the read events is still there after the close.
  for (;;) {
    char buffer[64];
    std::size_t count = 0;
    if (p.events->Receive(buffer, sizeof buffer, count) != 0 || count == 0) break;
    received.append(buffer, count);
  }
  EXPECT_EQ(received, "reply");
  // The server must have received the request exactly as it was sent.
  EXPECT_EQ(server.Request(), request);
  p.events->Close();
}

TEST(EventSocketPlatformTest, ReportsARefusedConnection) {
  // Zero means no free port was found, and the test cannot go on.
  const std::uint16_t port = test::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  PlatformEvents p;
  ASSERT_TRUE(p.started);
  ASSERT_EQ(p.events->Open(), 0);
  ASSERT_EQ(p.events->Select(kSocketConnectEvent), 0);
  std::int32_t error = p.events->Connect(0x7F000001, port);
  // A refusal may come straight from Connect or, for a pending connect, as the connect event's
  // error.
  if (error == kErrorWouldBlock || error == 0) {
    platform::SocketEventRecord record;
    ASSERT_EQ(p.WaitFor(kSocketConnectEvent, 10000, record), SocketWaitOutcome::Events);
    error = record.connectError;
  }
  EXPECT_EQ(error, kErrorConnectionRefused);
  p.events->Close();
}

TEST(EventSocketPlatformTest, ConvertsDottedAddresses) {
  struct Case {
    const char* text;
    bool converts;
    std::uint32_t address;
  };
  const Case cases[] = {
      {"127.0.0.1", true, 0x7F000001},
      {"10.20.30.40", true, 0x0A141E28},
      {"0.0.0.0", true, 0},
      {"1.2.3.4.5", false, 0},
      {"1..2", false, 0},
      {"256.1.1.1", false, 0},
      {"", false, 0},
      {"255.255.255.255", false, 0},  // the same as the "does not convert" answer of the platform
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The address is compared only when conversion succeeds, so the start value matters only as a
    // visible leftover.
    std::uint32_t address = 12345;
    EXPECT_EQ(platform::ConvertDottedAddress(c.text, address), c.converts);
    if (c.converts) {
      EXPECT_EQ(address, c.address);
    }
  }
}

TEST(EventSocketPlatformTest, LooksUpLocalhost) {
  PlatformEvents p;
  ASSERT_TRUE(p.started);
  platform::HostEntry entry;
  // Each address is kept as a string of raw bytes; the first byte being 127 marks a loopback
  // address, and addressLength 4 is the size of each one.
  ASSERT_TRUE(p.events->LookUpHost("localhost", entry));
  EXPECT_EQ(entry.addressLength, 4);
  ASSERT_FALSE(entry.addresses.empty());
  bool loopback = false;
  for (const std::string& a : entry.addresses) loopback = loopback || static_cast<unsigned char>(a[0]) == 127;
  EXPECT_TRUE(loopback);
}

}  // namespace
}  // namespace kx
