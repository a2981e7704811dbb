// `kxwsdl generate`: the main job. Reads a description, selects a port, and writes the
// proxy class source and the structure sources as files in the host's export format.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog_options.h"
#include "client_lifetime.h"
#include "codegen/generation_settings.h"
#include "fetch_options.h"

namespace CLI {
class App;
}

namespace kx {
class WsdlDefinitions;
}

namespace kx::cli {

enum class FileEncoding { Utf8, Utf16Le };

struct GenerateOptions {
  std::string location;  // a URL, a path that becomes a file:// location, or "-" for standard input
  std::optional<std::string> service;
  std::optional<std::string> port;
  std::optional<std::string> proxyName;  // default: derived from the service
  std::string outputDirectory = ".";
  // --stdout: the files' bytes one after the other on out, each after a header line as
  // `head` writes for several files, instead of files in outputDirectory.
  bool toStandardOutput = false;
  FileEncoding encoding = FileEncoding::Utf8;
  // --crlf: every line of the files (and of the stream) ends in CR LF instead of LF.
  bool crlf = false;
  // --skip-unsupported: operations, structures and enumerations that cannot be declared
  // are left out, each told on err, instead of failing the whole proxy.
  bool skipUnsupported = false;
  // --quiet: nothing on err but errors, nothing on out but the stream of --stdout.
  bool quiet = false;
  FetchOptions fetch;
  CatalogOptions catalogs;
  // The tool reads these from kx.ini beside its executable, as the component does.
  codegen::GenerationSettings generation;
};

// A proxy name made from a service name: letters, digits and '_' kept, anything else
// written as '_', and "p_" in front of a name that would start with a digit or be empty.
std::u16string ProxyNameFor(std::u16string_view service);

// Why a --name cannot be the proxy's name: it must be a host identifier (ASCII letters,
// digits and '_', not starting with a digit) that the host does not reserve. None when
// it can.
std::optional<std::string> ProxyNameProblem(const std::string& name);

// The proxy name used without --name: made from the service name, and when the service
// has more than one SOAP 1.1 port with an address, from "SERVICE_PORT", so that the
// proxies of its ports go to files of their own.
std::u16string DefaultProxyName(const WsdlDefinitions& definitions, const std::u16string& service,
                                const std::u16string& port);

// Appends LF line ends as CR LF: each LF not already after a CR gets one in front. last
// is the unit appended before (the text may come in pieces), and is updated.
void AppendWithCrLf(std::u16string& converted, std::u16string_view text, char16_t& last);

// A file name for generated text: characters that could leave the output folder or
// that no file system takes become '_'.
std::u16string SafeFileName(std::u16string_view name);

// What a file name is compared by: letter case folded by a table of our own (ASCII, the
// Latin-1 letters, Greek and Cyrillic), whatever the locale, because Windows file
// systems take names that differ only in case for one file.
std::u16string FileNameKey(std::u16string_view name);

// The first two names (in list order) that would be one file, by FileNameKey; none when
// every name is a file of its own.
std::optional<std::pair<std::size_t, std::size_t>> FindFileNameClash(const std::vector<std::u16string>& names);

// The text as file content: UTF-8 (surrogate pairs joined, lone halves as U+FFFD), or
// UTF-16 LE after a byte order mark.
std::string EncodeFileText(std::u16string_view text, FileEncoding encoding);

// Appends EncodeFileText(text, encoding) to bytes.
void AppendFileText(std::string& bytes, std::u16string_view text, FileEncoding encoding);

// AddGenerateOptions()
//
// Adds LOCATION and the options of `kxwsdl generate` to the command, read into options
// when the command line is parsed: --service, --port, --name, --out, --stdout (which
// excludes --out), --encoding, --crlf, --skip-unsupported, --quiet, and the fetch and
// catalog options. The generation
// settings are left to the caller.
void AddGenerateOptions(CLI::App& command, GenerateOptions& options);

// RunGenerate()
//
// Returns 0 after writing the files and listing them on out (nothing with quiet); 1
// after telling on err why nothing could be written; 2 for a proxyName that is no host
// identifier (see ProxyNameProblem), before anything is read. A generation fault is told
// with where it was raised. With skipUnsupported, what cannot be declared is left out and
// told on err (unless quiet), and 1 means that no operation was left. Nothing is written when two files would share a
// name (also one differing only in letter case), and an earlier run's files are replaced all together or not at all
// (see WriteFileSet). Text from the document in what is told is escaped for the terminal.
//
// With toStandardOutput, out gets nothing but the files' bytes, each after its
// StreamHeader, and no folder is touched. The stream starts only once every text is
// generated and the names are checked as for files, so a run that fails before leaves
// out empty and tells err what the file mode tells; 1 also when out does not take the
// bytes.
//
// The client that holds the description ends as `end` says, once everything is written.
//
// The description is read from `in` when the location is "-".
int RunGenerate(const GenerateOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                ClientEnd end = ClientEnd::Free);

// The same, reading "-" from the process's standard input.
int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err, ClientEnd end = ClientEnd::Free);

// The line that comes before a file's bytes in the stream of --stdout: "==> NAME <==" and
// a line end, after one more line end for every file but the first, in the encoding of
// the files (UTF-16 LE without a byte order mark: the mark belongs to the file's bytes);
// with crlf, its line ends are CR LF.
std::string StreamHeader(std::u16string_view fileName, bool first, FileEncoding encoding, bool crlf = false);

}  // namespace kx::cli
