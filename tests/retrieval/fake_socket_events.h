// Canned socket events for tests of the event loop and the HTTP exchange: the waits
// answer a prepared list of event records, receives hand out prepared pieces of bytes,
// sends take as much as a prepared list allows, and everything that happens is written
// to a log that outlives the object (the socket under test owns the fake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/socket_events.h"

namespace kx::test {

struct FakeSocketLog {
  std::vector<std::string>
      calls;         // "Start", "Open", "Select 1", "Connect", "Send", "Receive", "Wait", "Close", "Stop", "LookUp h"
  std::string sent;  // every byte a send took, in order
  std::uint32_t connectAddress = 0;
  std::uint16_t connectPort = 0;
  std::vector<std::int32_t> waitTimeouts;
  int lookUps = 0;

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

// What one wait answers.
struct FakeWait {
  platform::SocketWaitOutcome outcome = platform::SocketWaitOutcome::Events;
  platform::SocketEventRecord events;
  std::int32_t error = 0;
};

inline FakeWait EventsWait(std::uint32_t occurred) {
  FakeWait wait;
  wait.events.occurred = occurred;
  return wait;
}

// What one send call does: take at most `take` bytes, or fail with `error`.
struct FakeSend {
  std::size_t take = std::numeric_limits<std::size_t>::max();
  std::int32_t error = 0;
};

// A piece one receive call hands out, or the error it fails with, or (outOfMemory) the
// allocation failure it throws, standing for one in the code that gathers the answer.
struct FakePiece {
  std::string bytes;
  std::int32_t error = 0;
  bool outOfMemory = false;
};

class FakeSocketEvents final : public platform::SocketEvents {
 public:
  explicit FakeSocketEvents(std::shared_ptr<FakeSocketLog> log) : log_(std::move(log)) {}

  // Configuration.
  std::int32_t startError = 0;
  std::int32_t openError = 0;
  std::vector<std::int32_t> selectErrors;  // by call, 0 beyond the list
  std::int32_t connectResult = platform::kSocketWouldBlock;
  std::deque<FakeWait> waits;         // answered in order; when none is left the wait times out
  std::deque<FakePiece> incoming;     // receives hand these out in order (split when the buffer is smaller)
  std::int32_t receiveWhenEmpty = 0;  // 0: zero bytes (end of stream); 10035: nothing yet
  std::deque<FakeSend> sends;         // send calls follow these in order; beyond them a send takes everything
  std::map<std::string, platform::HostEntry> hosts;

  std::int32_t Start() override {
    log_->calls.push_back("Start");
    return startError;
  }
  void Stop() override { log_->calls.push_back("Stop"); }
  std::int32_t Open() override {
    log_->calls.push_back("Open");
    return openError;
  }
  std::int32_t Select(std::uint32_t events) override {
    log_->calls.push_back("Select " + std::to_string(events));
    const std::size_t index = selectCalls_++;
    return index < selectErrors.size() ? selectErrors[index] : 0;
  }
  std::int32_t Connect(std::uint32_t address, std::uint16_t port) override {
    log_->calls.push_back("Connect");
    log_->connectAddress = address;
    log_->connectPort = port;
    return connectResult;
  }
  std::int32_t Send(const char* bytes, std::size_t length, std::size_t& sent) override {
    log_->calls.push_back("Send");
    sent = 0;
    FakeSend step;
    if (!sends.empty()) {
      step = sends.front();
      sends.pop_front();
    }
    if (step.error != 0) return step.error;
    sent = length < step.take ? length : step.take;
    log_->sent.append(bytes, sent);
    return 0;
  }
  std::int32_t Receive(char* buffer, std::size_t capacity, std::size_t& count) override {
    log_->calls.push_back("Receive");
    count = 0;
    if (incoming.empty()) return receiveWhenEmpty;
    FakePiece& piece = incoming.front();
    if (piece.outOfMemory) {
      incoming.pop_front();
      throw std::bad_alloc();
    }
    if (piece.error != 0) {
      const std::int32_t error = piece.error;
      incoming.pop_front();
      return error;
    }
    count = piece.bytes.size() < capacity ? piece.bytes.size() : capacity;
    piece.bytes.copy(buffer, count);
    piece.bytes.erase(0, count);
    if (piece.bytes.empty()) incoming.pop_front();
    return 0;
  }
  void Close() override { log_->calls.push_back("Close"); }
  platform::SocketWaitOutcome Wait(std::int32_t timeoutMs, platform::SocketEventRecord& events,
                                   std::int32_t& error) override {
    log_->calls.push_back("Wait");
    log_->waitTimeouts.push_back(timeoutMs);
    events = {};
    error = 0;
    if (waits.empty()) return platform::SocketWaitOutcome::TimedOut;
    const FakeWait wait = waits.front();
    waits.pop_front();
    events = wait.events;
    error = wait.error;
    return wait.outcome;
  }
  bool LookUpHost(const std::string& name, platform::HostEntry& entry) override {
    log_->calls.push_back("LookUp " + name);
    ++log_->lookUps;
    const auto found = hosts.find(name);
    if (found == hosts.end()) return false;
    entry = found->second;
    return true;
  }

 private:
  std::shared_ptr<FakeSocketLog> log_;
  std::size_t selectCalls_ = 0;
};

// A host entry with IPv4 addresses given in host byte order.
inline platform::HostEntry FakeHostEntry(const std::string& name, std::vector<std::uint32_t> addresses) {
  platform::HostEntry entry;
  entry.name = name;
  entry.addressType = 2;
  entry.addressLength = 4;
  for (const std::uint32_t a : addresses) {
    const char bytes[4] = {static_cast<char>(a >> 24), static_cast<char>(a >> 16), static_cast<char>(a >> 8),
                           static_cast<char>(a)};
    entry.addresses.emplace_back(bytes, 4);
  }
  return entry;
}

// The waits of a whole exchange: connected, writable, one readable per piece, and then
// the close (or nothing more, so that the next wait times out).
inline std::deque<FakeWait> ExchangeWaits(std::size_t pieces, bool closeAtEnd = true) {
  std::deque<FakeWait> waits;
  waits.push_back(EventsWait(platform::kSocketConnectEvent));
  waits.push_back(EventsWait(platform::kSocketWriteEvent));
  for (std::size_t i = 0; i < pieces; ++i) waits.push_back(EventsWait(platform::kSocketReadEvent));
  if (closeAtEnd) waits.push_back(EventsWait(platform::kSocketCloseEvent));
  return waits;
}

}  // namespace kx::test
