// Proxy settings private to one test: while a ProxySettingsScope lives, the component
// reads its proxy values from an empty registry of this process alone, which the test
// fills. Off Windows that registry is a temporary folder named by $KXWSDL_REGISTRY; on
// Windows the current user's root is redirected to a temporary key, so tests running at
// the same time never see each other's values. Everything is removed afterwards. The
// proxy variables of the environment are cleared for the scope too (and set by the test
// where it wants them), so that a machine's own proxy never reaches a test.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/proxy_registry.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kx::test {

class ProxySettingsScope {
 public:
  ProxySettingsScope() {
    static std::atomic<int> counter{0};
    unique_ = std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++);
    Open();
    CreateKey();
    for (const char* name : kProxyVariables) {
      if (const char* value = std::getenv(name)) savedVariables_.emplace_back(name, value);
      SetEnvironment(name, nullptr);
    }
  }
  ~ProxySettingsScope() {
    for (const char* name : kProxyVariables) SetEnvironment(name, nullptr);
    for (const auto& [name, value] : savedVariables_) SetEnvironment(name.c_str(), value.c_str());
    Close();
  }

  // Sets (or, with null, removes) a variable of this process's environment.
  static void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
#endif
  }
  ProxySettingsScope(const ProxySettingsScope&) = delete;
  ProxySettingsScope& operator=(const ProxySettingsScope&) = delete;

  bool Ready() const { return ready_; }

  // Stores a string value: its bytes, without terminator, as the host would write it.
  void Set(const std::string& name, const std::string& bytes) {
    CreateKey();
#ifdef _WIN32
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyName().c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    const std::string data = bytes + '\0';
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
#else
    std::ofstream(KeyFolder() / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
#endif
  }

  void Remove(const std::string& name) {
#ifdef _WIN32
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyName().c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
#else
    std::error_code ignored;
    std::filesystem::remove(KeyFolder() / name, ignored);
#endif
  }

  // Removes the proxy settings key itself, so that it cannot be opened.
  void RemoveKey() {
#ifdef _WIN32
    RegDeleteTreeW(HKEY_CURRENT_USER, KeyName().c_str());
#else
    std::error_code ignored;
    std::filesystem::remove_all(KeyFolder(), ignored);
#endif
  }

  // Switches the proxy on at 127.0.0.1 and the port, without credentials.
  void UseLoopbackProxy(int port) {
    Set("UseProxy", "YES");
    Set("Host", "127.0.0.1");
    Set("Port", std::to_string(port));
  }

 private:
#ifdef _WIN32
  static unsigned long CurrentProcessId() { return GetCurrentProcessId(); }
  static std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
  static std::wstring KeyName() { return Widen(platform::kProxySettingsKey); }
  std::wstring PrivateRootName() const { return L"Software\\kxwsdl-tests\\" + Widen(unique_); }

  void Open() {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, PrivateRootName().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_,
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    ready_ = RegOverridePredefKey(HKEY_CURRENT_USER, root_) == ERROR_SUCCESS;
  }
  void CreateKey() {
    if (!ready_) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyName().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      RegCloseKey(key);
    }
  }
  void Close() {
    if (ready_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (root_ != nullptr) RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, PrivateRootName().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\kxwsdl-tests");  // only when no other test uses it
  }

  HKEY root_ = nullptr;
#else
  static long CurrentProcessId() { return static_cast<long>(getpid()); }
  std::filesystem::path KeyFolder() const {
    std::filesystem::path folder = root_;
    for (const char* level : {"Software", "Karvell", "Lumaforge", "11.5", "ProxyServer"}) folder /= level;
    return folder;
  }

  void Open() {
    std::error_code error;
    root_ = std::filesystem::temp_directory_path(error) / ("kxwsdl-registry-" + unique_);
    if (error) return;
    std::filesystem::remove_all(root_, error);
    if (const char* previous = std::getenv("KXWSDL_REGISTRY")) previous_ = previous;
    ready_ = setenv("KXWSDL_REGISTRY", root_.c_str(), 1) == 0;
  }
  void CreateKey() {
    if (!ready_) return;
    std::error_code ignored;
    std::filesystem::create_directories(KeyFolder(), ignored);
  }
  void Close() {
    std::error_code ignored;
    if (ready_ && previous_) {
      setenv("KXWSDL_REGISTRY", previous_->c_str(), 1);
    } else if (ready_) {
      unsetenv("KXWSDL_REGISTRY");
    }
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
  std::optional<std::string> previous_;
#endif
  static constexpr const char* kProxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                    "HTTPS_PROXY", "no_proxy",   "NO_PROXY"};
  std::vector<std::pair<std::string, std::string>> savedVariables_;
  std::string unique_;
  bool ready_ = false;
};

}  // namespace kx::test
