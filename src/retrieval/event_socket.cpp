// The event loop of one TCP exchange: connect without blocking, then react to the
// write, read and close events of each wait in that order until an event operation or
// the peer ends the exchange. Bytes still waiting when the peer closes are read before
// the exchange ends, so that no reply is cut short.
#include "retrieval/event_socket.h"

#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace kx {

// Delegates to the constructor below with the platform's own socket events.
EventSocket::EventSocket(std::int32_t timeoutMs) : EventSocket(timeoutMs, platform::CreateSocketEvents()) {}

EventSocket::EventSocket(std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events)
    : timeout_(timeoutMs), events_(std::move(events)) {
  // A failed Start leaves initialised_ false and keeps the layer's error in lastError_, so every
  // later Run fails and LastError still tells why.
  const std::int32_t error = events_->Start();
  initialised_ = error == 0;
  lastError_ = error;
}

// Close and Stop run only when Start succeeded, so Stop is never called without a matching
// successful Start.
EventSocket::~EventSocket() {
  if (initialised_) {
    Close();
    events_->Stop();
  }
}

// Each record counts only its unsent tail; for example a 10-byte record with 4 sent plus a fresh
// 5-byte record gives 6 + 5 = 11.
std::size_t EventSocket::PendingBytes() const {
  std::size_t total = 0;
  for (const Pending& record : pending_) total += record.data.size() - record.sent;
  return total;
}

// Clearing busy_ here lets the next Run start after any ending, failed or not.
void EventSocket::Close() {
  if (socketOpen_) events_->Close();
  socketOpen_ = false;
  busy_ = false;
}

// Answers false so callers can end a step with `return Fail(...)`; the error is stored before
// Close.
bool EventSocket::Fail(std::int32_t error) {
  lastError_ = error;
  Close();
  return false;
}

bool EventSocket::Run(std::uint32_t address, std::uint16_t port) {
  if (!initialised_) {
    lastError_ = kErrorNotInitialised;
    return false;
  }
  if (busy_) {
    lastError_ = kErrorAlreadyConnected;
    return false;
  }
  // A new Run clears what the last one left, including an earlier Abort, which would otherwise
  // fail this exchange at its first ending.
  lastError_ = 0;
  abortError_ = 0;
  busy_ = false;
  // A failed Open leaves socketOpen_ false, so nothing is closed later.
  if (const std::int32_t error = events_->Open(); error != 0) {
    lastError_ = error;
    return false;
  }
  socketOpen_ = true;
  // The connect event is selected before Connect so that its completion is reported; a
  // non-blocking connect in progress answers would-block, which is not a failure.
  if (const std::int32_t error = events_->Select(platform::kSocketConnectEvent); error != 0) return Fail(error);
  if (const std::int32_t error = events_->Connect(address, port); error != 0 && error != kErrorWouldBlock) {
    return Fail(error);
  }
  // The event operations of derived classes allocate as they gather the answer; running
  // out of memory there fails this exchange instead of the caller.
  try {
    return RunEvents();
  } catch (const std::bad_alloc&) {
    return Fail(kErrorOutOfMemory);
  } catch (const std::length_error&) {
    return Fail(kErrorOutOfMemory);
  } catch (const std::exception&) {
    return Fail(kErrorEventOperationFailed);
  }
}

std::int32_t EventSocket::NextWaitMs(std::optional<std::chrono::steady_clock::time_point> deadline,
                                     bool& deadlineBinds) const {
  deadlineBinds = false;
  if (!deadline) return timeout_;
  // Rounding up keeps a wait from ending just before the deadline; for example 0.3 ms left waits 1
  // ms. With a 5000 ms per-wait limit and 1200 ms left the answer is 1200 and the deadline binds;
  // with 8000 ms left it is 5000. A negative per-wait limit never wins over the time left.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  const std::int64_t leftMs = left.count() < 0 ? 0 : left.count();
  if (leftMs > std::numeric_limits<std::int32_t>::max()) return timeout_;
  if (timeout_ >= 0 && timeout_ <= leftMs) return timeout_;
  deadlineBinds = true;
  return static_cast<std::int32_t>(leftMs);
}

// An operation that ends the exchange succeeds unless it called Abort, whose error then fails the
// Run.
bool EventSocket::EndByOperation() {
  if (abortError_ != 0) return Fail(abortError_);
  Close();
  return true;
}

// Computed once when RunEvents starts, so the limit covers the whole exchange, not each wait.
std::optional<std::chrono::steady_clock::time_point> EventSocket::Deadline() const {
  if (!maxRunTime_) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  // A limit beyond what the clock can count is no limit.
  if (*maxRunTime_ > std::chrono::steady_clock::time_point::max() - now) return std::nullopt;
  return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(*maxRunTime_);
}

bool EventSocket::RunEvents() {
  const std::optional<std::chrono::steady_clock::time_point> deadline = Deadline();
  for (;;) {
    // Checked before every wait, so a steady stream of events cannot carry the exchange past the
    // deadline.
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return Fail(kErrorRunTimeExceeded);
    bool deadlineBinds = false;
    const std::int32_t waitMs = NextWaitMs(deadline, deadlineBinds);
    platform::SocketEventRecord events;
    std::int32_t waitError = 0;
    switch (events_->Wait(waitMs, events, waitError)) {
      case platform::SocketWaitOutcome::TimedOut:
        // A timeout counts as the overall limit only when the time left, not the per-wait limit,
        // set this wait.
        return Fail(deadlineBinds ? kErrorRunTimeExceeded : kErrorWaitTimeout);
      case platform::SocketWaitOutcome::Failed: return Fail(waitError);
      case platform::SocketWaitOutcome::Events: break;
    }

    // Only after the connect completes does the loop select read, write and close, and only then
    // is the socket busy.
    if ((events.occurred & platform::kSocketConnectEvent) != 0) {
      if (events.connectError != 0) return Fail(events.connectError);
      const std::uint32_t wanted =
          platform::kSocketReadEvent | platform::kSocketWriteEvent | platform::kSocketCloseEvent;
      if (const std::int32_t error = events_->Select(wanted); error != 0) return Fail(error);
      busy_ = true;
      if (!OnConnected()) return EndByOperation();
    }

    // Queued bytes go out before OnWritable, so anything it sends follows them in order.
    // FlushPending already stored its error, so the failure only closes.
    if ((events.occurred & platform::kSocketWriteEvent) != 0) {
      if (events.writeError == kErrorNetworkDown) return Fail(events.writeError);
      if (!FlushPending()) {
        Close();
        return false;
      }
      if (!OnWritable()) return EndByOperation();
    }

    if ((events.occurred & platform::kSocketReadEvent) != 0) {
      if (events.readError == kErrorNetworkDown) return Fail(events.readError);
      if (!OnReadable()) return EndByOperation();
    }

    // OnClosed runs only when the drain did not end the exchange; either way an Abort during the
    // drain or in OnClosed still fails the Run.
    if ((events.occurred & platform::kSocketCloseEvent) != 0) {
      if (events.closeError != 0) return Fail(events.closeError);
      if (DrainBeforeClose()) OnClosed();
      return EndByOperation();
    }
  }
}

// The counters are reset before each OnReadable, so each round judges only the receives made in
// that round.
bool EventSocket::DrainBeforeClose() {
  for (;;) {
    receiveCalls_ = 0;
    receivedBytes_ = 0;
    receiveFailed_ = false;
    if (!OnReadable()) return false;
    // Done when the reader took nothing more: no receive call, zero bytes (the end of
    // the stream or nothing waiting) or a failed receive.
    if (receiveCalls_ == 0 || receivedBytes_ == 0 || receiveFailed_) return true;
  }
}

bool EventSocket::FlushPending() {
  while (!pending_.empty()) {
    Pending& front = pending_.front();
    while (front.sent < front.data.size()) {
      std::size_t sent = 0;
      const std::int32_t error = events_->Send(front.data.data() + front.sent, front.data.size() - front.sent, sent);
      // The rest stays at the front (a send that takes nothing counts as would-block).
      if (error == kErrorWouldBlock || (error == 0 && sent == 0)) return true;
      if (error != 0) {
        lastError_ = error;
        return false;
      }
      front.sent += sent;
    }
    // A record leaves the queue only once all of its bytes have gone.
    pending_.pop_front();
  }
  return true;
}

bool EventSocket::Send(const char* bytes, std::size_t length) {
  // With bytes already queued, the new ones are queued whole so that they cannot overtake the
  // earlier ones.
  if (!pending_.empty()) {
    pending_.push_back(Pending{std::string(bytes, length), 0});
    return true;
  }
  std::size_t done = 0;
  while (done < length) {
    std::size_t sent = 0;
    const std::int32_t error = events_->Send(bytes + done, length - done, sent);
    // The unsent rest is copied into the queue and goes out at the next write event; the call
    // still succeeds.
    if (error == kErrorWouldBlock || (error == 0 && sent == 0)) {
      pending_.push_back(Pending{std::string(bytes + done, length - done), 0});
      return true;
    }
    if (error != 0) {
      lastError_ = error;
      return false;
    }
    done += sent;
  }
  return true;
}

bool EventSocket::Receive(char* buffer, std::size_t capacity, std::size_t& count) {
  // The call and byte counts feed DrainBeforeClose's test for when nothing more is waiting.
  ++receiveCalls_;
  count = 0;
  const std::int32_t error = events_->Receive(buffer, capacity, count);
  if (error == kErrorWouldBlock) {
    count = 0;
    return true;
  }
  if (error != 0) {
    lastError_ = error;
    receiveFailed_ = true;
    count = 0;
    return false;
  }
  receivedBytes_ += count;
  return true;
}

}  // namespace kx
