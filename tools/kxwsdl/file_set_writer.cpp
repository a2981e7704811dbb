// Temporary files and renames, on POSIX systems and on Windows through the C runtime
// and MoveFileExW.
#include "file_set_writer.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kx::cli {

namespace {

// Attempts at a free temporary name before giving up. Each draws one of 62^6 suffixes,
// so running out means something other than chance (a folder that answers every
// exclusive create with "exists").
constexpr int kMaxTemporaryNameAttempts = 100;
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr char kSuffixCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The largest single write; the Windows C runtime takes an unsigned int count.
constexpr std::size_t kMaxWriteChunk = 1u << 30;

std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string ErrnoReason(int error) { return std::generic_category().message(error); }

// A file created exclusively; -1 with errno set when it could not be.
int CreateExclusive(const std::filesystem::path& path) {
#ifdef _WIN32
  int fd = -1;
  const errno_t error = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                  _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return fd;
#else
  // 0666: the umask decides, as for any new file.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = std::min(bytes.size() - done, kMaxWriteChunk);
#ifdef _WIN32
    const int written = _write(fd, bytes.data() + done, static_cast<unsigned int>(chunk));
#else
    const ssize_t written = ::write(fd, bytes.data() + done, chunk);
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written < 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Closes the descriptor; false with errno set when the system reports that the data did
// not all get out. There is no fsync: it would cost a disk round trip for each of what
// may be hundreds of structure files, and generated files can always be made again.
bool Close(int fd) {
#ifdef _WIN32
  return _close(fd) == 0;
#else
  return ::close(fd) == 0;
#endif
}

// Renames over an existing file; empty on success, else the system's reason.
std::string ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  return std::system_category().message(static_cast<int>(GetLastError()));
#else
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return ErrnoReason(errno);
#endif
}

class TemporaryFiles {
 public:
  explicit TemporaryFiles(const std::filesystem::path& folder) : folder_(folder), random_(std::random_device{}()) {}
  TemporaryFiles(const TemporaryFiles&) = delete;
  TemporaryFiles& operator=(const TemporaryFiles&) = delete;
  // Whatever was not renamed into place goes.
  ~TemporaryFiles() {
    for (const std::filesystem::path& path : paths_) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  }

  // Creates, writes and closes the temporary for one file. Empty on success, else the
  // system's reason.
  std::string Write(const OutputFile& file) {
    std::filesystem::path path;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxTemporaryNameAttempts && fd < 0; ++attempt) {
      path = folder_ / Utf8Path("." + file.name + ".tmp" + RandomSuffix());
      fd = CreateExclusive(path);
      if (fd < 0 && errno != EEXIST) return ErrnoReason(errno);
    }
    if (fd < 0) return ErrnoReason(EEXIST);
    paths_.push_back(path);
    if (!WriteAll(fd, file.bytes)) {
      const int error = errno;
      Close(fd);
      return ErrnoReason(error);
    }
    if (!Close(fd)) return ErrnoReason(errno);
    return {};
  }

  // Renames the temporaries, in the order written, over the final names.
  FileSetOutcome RenameAll(const std::vector<OutputFile>& files) {
    FileSetOutcome outcome;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string reason = ReplaceWith(paths_[i], folder_ / Utf8Path(files[i].name));
      if (!reason.empty()) {
        outcome.failure = FileSetOutcome::Failure::Rename;
        outcome.file = files[i].name;
        outcome.reason = reason;
        break;
      }
      outcome.replaced.push_back(files[i].name);
    }
    paths_.erase(paths_.begin(), paths_.begin() + static_cast<std::ptrdiff_t>(outcome.replaced.size()));
    if (outcome.Written()) outcome.replaced.clear();
    return outcome;
  }

 private:
  std::string RandomSuffix() {
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kSuffixCharacters - 2);
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) suffix += kSuffixCharacters[pick(random_)];
    return suffix;
  }

  std::filesystem::path folder_;
  std::mt19937 random_;
  std::vector<std::filesystem::path> paths_;  // made and not yet renamed
};

// A name that stays in the folder: not empty, not "." or "..", and without a folder
// separator (nor, on Windows, a drive or stream colon). The callers make names safe
// already; this holds whatever a caller passes.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
#ifdef _WIN32
  return name.find_first_of("/\\:") == std::string::npos;
#else
  return name.find('/') == std::string::npos;
#endif
}

}  // namespace

FileSetOutcome WriteFileSet(const std::filesystem::path& folder, const std::vector<OutputFile>& files) {
  for (const OutputFile& file : files) {
    if (IsPlainFileName(file.name)) continue;
    FileSetOutcome outcome;
    outcome.failure = FileSetOutcome::Failure::Write;
    outcome.file = file.name;
    outcome.reason = "not a plain file name";
    return outcome;
  }
  TemporaryFiles temporaries(folder);
  for (const OutputFile& file : files) {
    std::string reason = temporaries.Write(file);
    if (!reason.empty()) {
      FileSetOutcome outcome;
      outcome.failure = FileSetOutcome::Failure::Write;
      outcome.file = file.name;
      outcome.reason = std::move(reason);
      return outcome;
    }
  }
  return temporaries.RenameAll(files);
}

}  // namespace kx::cli
