// Tests that write kx.ini beside the test program, and tests whose generated text depends
// on that file, run one at a time even when CTest runs tests in parallel: each holds
// this lock, a directory beside the program that only one process can create.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "platform/host_process.h"

namespace kx::test {

class KxIniLock {
 public:
  KxIniLock() {
    const std::u16string program = platform::ExecutableFileName();
    const std::size_t separator = program.rfind(platform::kDirectorySeparator);
    directory_ = std::filesystem::path(separator == std::u16string::npos ? std::u16string()
                                                                          : program.substr(0, separator + 1));
    lock_ = directory_ / "kx.ini.lock";
    // A lock left behind by a test that was killed is taken over after a while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    while (!std::filesystem::create_directory(lock_, error)) {
      if (std::chrono::steady_clock::now() > giveUp) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~KxIniLock() {
    std::error_code ignored;
    std::filesystem::remove(lock_, ignored);
  }
  KxIniLock(const KxIniLock&) = delete;
  KxIniLock& operator=(const KxIniLock&) = delete;

  // The kx.ini that the switch reads.
  std::filesystem::path IniFile() const { return directory_ / "kx.ini"; }

 private:
  std::filesystem::path directory_;
  std::filesystem::path lock_;
};

}  // namespace kx::test
