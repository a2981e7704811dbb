// The event loop of one TCP exchange: connect without blocking, then react to the
// write, read and close events of each wait in that order until an event operation or
// the peer ends the exchange. Bytes still waiting when the peer closes are read before
// the exchange ends, so that no reply is cut short.
#include "retrieval/event_socket.h"

#include <utility>

namespace kx {

EventSocket::EventSocket(std::int32_t timeoutMs) : EventSocket(timeoutMs, platform::CreateSocketEvents()) {}

EventSocket::EventSocket(std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events)
    : timeout_(timeoutMs), events_(std::move(events)) {
  const std::int32_t error = events_->Start();
  initialised_ = error == 0;
  lastError_ = error;
}

EventSocket::~EventSocket() {
  if (initialised_) {
    Close();
    events_->Stop();
  }
}

std::size_t EventSocket::PendingBytes() const {
  std::size_t total = 0;
  for (const Pending& record : pending_) total += record.data.size() - record.sent;
  return total;
}

void EventSocket::Close() {
  if (socketOpen_) events_->Close();
  socketOpen_ = false;
  busy_ = false;
}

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
  lastError_ = 0;
  busy_ = false;
  if (const std::int32_t error = events_->Open(); error != 0) {
    lastError_ = error;
    return false;
  }
  socketOpen_ = true;
  if (const std::int32_t error = events_->Select(platform::kSocketConnectEvent); error != 0) return Fail(error);
  if (const std::int32_t error = events_->Connect(address, port); error != 0 && error != kErrorWouldBlock) {
    return Fail(error);
  }

  for (;;) {
    platform::SocketEventRecord events;
    std::int32_t waitError = 0;
    switch (events_->Wait(timeout_, events, waitError)) {
      case platform::SocketWaitOutcome::TimedOut: return Fail(kErrorWaitTimeout);
      case platform::SocketWaitOutcome::Failed: return Fail(waitError);
      case platform::SocketWaitOutcome::Events: break;
    }

    if ((events.occurred & platform::kSocketConnectEvent) != 0) {
      if (events.connectError != 0) return Fail(events.connectError);
      const std::uint32_t wanted =
          platform::kSocketReadEvent | platform::kSocketWriteEvent | platform::kSocketCloseEvent;
      if (const std::int32_t error = events_->Select(wanted); error != 0) return Fail(error);
      busy_ = true;
      if (!OnConnected()) {
        Close();
        return true;
      }
    }

    if ((events.occurred & platform::kSocketWriteEvent) != 0) {
      if (events.writeError == kErrorNetworkDown) return Fail(events.writeError);
      if (!FlushPending()) {
        Close();
        return false;
      }
      if (!OnWritable()) {
        Close();
        return true;
      }
    }

    if ((events.occurred & platform::kSocketReadEvent) != 0) {
      if (events.readError == kErrorNetworkDown) return Fail(events.readError);
      if (!OnReadable()) {
        Close();
        return true;
      }
    }

    if ((events.occurred & platform::kSocketCloseEvent) != 0) {
      if (events.closeError != 0) return Fail(events.closeError);
      if (DrainBeforeClose()) OnClosed();
      Close();
      return true;
    }
  }
}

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
    pending_.pop_front();
  }
  return true;
}

bool EventSocket::Send(const char* bytes, std::size_t length) {
  if (!pending_.empty()) {
    pending_.push_back(Pending{std::string(bytes, length), 0});
    return true;
  }
  std::size_t done = 0;
  while (done < length) {
    std::size_t sent = 0;
    const std::int32_t error = events_->Send(bytes + done, length - done, sent);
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
