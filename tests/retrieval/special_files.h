// Files that are not regular files, for tests that such names are refused without
// blocking: a scratch folder, a FIFO made in it, and a watchdog that runs a call which
// opens the FIFO and makes sure a regression fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kx::test {

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& label) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() / ("kx_" + label + "_" + std::to_string(stamp));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

#ifndef _WIN32

// Makes a FIFO at the path; false when the system refuses.
inline bool MakeFifo(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0600) == 0; }

// How long a call that opens a FIFO may take before it counts as blocked: far beyond what
// refusing it takes, so that only a call that waits for a writer reaches it.
inline constexpr std::chrono::seconds kBlockedAfter{20};

// Runs the call on a thread of its own. Its answer when it returned within kBlockedAfter,
// nothing otherwise: then the FIFO is opened for writing and closed again until the call
// returns, which releases a reader waiting in opening or reading it, so the test fails
// instead of hanging.
template <typename Call>
auto ReturnsWithoutBlocking(const std::filesystem::path& fifo, Call call) -> std::optional<decltype(call())> {
  using Answer = decltype(call());
  std::packaged_task<Answer()> task(std::move(call));
  std::future<Answer> answer = task.get_future();
  std::thread worker(std::move(task));
  const bool inTime = answer.wait_for(kBlockedAfter) == std::future_status::ready;
  while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  worker.join();
  if (!inTime) return std::nullopt;
  return answer.get();
}

#endif

}  // namespace kx::test
