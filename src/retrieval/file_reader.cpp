// Local documents are read whole with the C runtime, so a file name reaches the file
// system exactly as the caller wrote it, in the narrow code page it came in.
#include "retrieval/file_reader.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace kx {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& fileName) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) return std::nullopt;

  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file.get());
  if (size < 0) return std::nullopt;
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  if (size == 0) return std::string();

  // Some things that open like files cannot be read (a directory on POSIX reports a
  // bogus, huge size); one byte read first keeps them from sizing the buffer.
  const int first = std::fgetc(file.get());
  if (first == EOF) return std::nullopt;

  std::string content;
  try {
    content.resize(static_cast<std::size_t>(size));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  content[0] = static_cast<char>(first);
  const std::size_t rest = content.size() - 1;
  if (std::fread(content.data() + 1, 1, rest, file.get()) != rest) return std::nullopt;
  return content;
}

}  // namespace kx
