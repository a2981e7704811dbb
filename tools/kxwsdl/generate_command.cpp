// `kxwsdl generate`: load, select, generate, write. The texts come from the engine
// operations behind GetDescription and GetStructDefinition, run as one generation, so the
// files are what a host would store.
#include "generate_command.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/ascii.h"
#include "base/fault.h"
#include "base/utf8.h"
#include "codegen/generation_report.h"
#include "codegen/identifier_rules.h"
#include "codegen/source_text.h"
#include "codegen/writer_support.h"
#include "component/wsdl_client.h"
#include "document_argument.h"
#include "exit_status.h"
#include "file_set_writer.h"
#include "inspect_command.h"
#include "load_errors.h"
#include "port_choice.h"
#include "schema/schema_record.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "terminal_text.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

using codegen::kExportHeader;
using codegen::kStructureSuffix;

// A lone surrogate that UTF-8 output wrote as U+FFFD: the offset of the replacement in
// bytes, and the unit.
using Replacement = std::pair<std::size_t, char16_t>;

// The number of units at the start of the text below U+0080.
std::size_t AsciiRunLength(std::u16string_view text) {
  std::size_t i = 0;
  // Four units at a time while none has a bit above the low seven set.
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t units;
    std::memcpy(&units, text.data() + i, sizeof units);
    if ((units & 0xFF80FF80FF80FF80u) != 0) break;
  }
  while (i < text.size() && text[i] < 0x80) ++i;
  return i;
}

// Appends units below U+0080 as one byte each.
void AppendAscii(std::string& bytes, std::u16string_view ascii) {
  const std::size_t start = bytes.size();
  bytes.resize(start + ascii.size());
  char* out = bytes.data() + start;
  for (const char16_t unit : ascii) *out++ = static_cast<char>(unit);
}

// Appends the text in the encoding, without a byte order mark. In UTF-8 a lone surrogate
// becomes U+FFFD; when replaced is given, each such replacement is listed there with its
// offset in bytes and the unit it stands for.
void AppendEncodedUnits(std::string& bytes, std::u16string_view text, FileEncoding encoding,
                        std::vector<Replacement>* replaced) {
  if (encoding == FileEncoding::Utf16Le) {
    const std::size_t start = bytes.size();
    bytes.resize(start + text.size() * 2);
    char* out = bytes.data() + start;
    for (const char16_t unit : text) {
      *out++ = static_cast<char>(unit & 0xFF);
      *out++ = static_cast<char>(unit >> 8);
    }
    return;
  }
  bytes.reserve(bytes.size() + text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Generated text is mostly ASCII: each run of it is copied unit for byte.
    const std::size_t run = AsciiRunLength(text.substr(i));
    AppendAscii(bytes, text.substr(i, run));
    i += run;
    if (i == text.size()) break;
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (high || low) {
      if (replaced != nullptr) replaced->push_back({bytes.size(), unit});
      AppendUtf8(bytes, 0xFFFD);
    } else {
      AppendUtf8(bytes, unit);
    }
    ++i;
  }
}

// Encoding names are compared in ASCII letter case, whatever the locale.
std::string AsciiLowerCopy(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

bool IsAsciiNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The file a structure source goes to: the name in its header line, made safe. The text
// may be the source's first lines only: the header line is the first.
std::u16string StructureFileName(std::u16string_view text) {
  std::u16string_view name;
  if (text.substr(0, kExportHeader.size()) == kExportHeader) {
    const auto end = text.find(kStructureSuffix);
    if (end != std::u16string_view::npos) name = text.substr(kExportHeader.size(), end - kExportHeader.size());
  }
  std::u16string file = SafeFileName(name.empty() ? u"structure" : name);
  file.append(kStructureSuffix);
  return file;
}

std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// A file to write: its name and its bytes, encoded as the generation handed its text over.
struct GeneratedFile {
  std::u16string name;
  std::string bytes;
  // The lone surrogates of the text that its UTF-8 bytes no longer tell: two texts are
  // equal exactly when their bytes and these are.
  std::vector<Replacement> replaced;
};

// Encodes the texts of a generation as they come, each into the file it goes to: the
// proxy first, then the structure sources, named by their header lines. The generator's
// text is never held whole, only its bytes.
class EncodingSink final : public codegen::TextSink {
 public:
  EncodingSink(std::u16string proxyFileName, FileEncoding encoding, bool crlf)
      : proxyFileName_(std::move(proxyFileName)), encoding_(encoding), crlf_(crlf) {}

  void Lines(std::u16string_view lines) override {
    if (!open_) Open(lines);
    GeneratedFile& file = files_.back();
    if (crlf_) {
      // Only paid with --crlf: the lines are copied with their line ends widened.
      converted_.clear();
      AppendWithCrLf(converted_, lines, last_);
      lines = converted_;
    }
    AppendEncodedUnits(file.bytes, lines, encoding_, &file.replaced);
  }

  void EndText() override {
    if (!open_) Open({});
    open_ = false;
  }

  std::vector<GeneratedFile>& Files() { return files_; }

 private:
  // A new file, named from the first lines of its text.
  void Open(std::u16string_view firstLines) {
    GeneratedFile& file = files_.emplace_back();
    file.name = files_.size() == 1 ? proxyFileName_ : StructureFileName(firstLines);
    if (encoding_ == FileEncoding::Utf16Le) file.bytes.append("\xFF\xFE");
    open_ = true;
    last_ = 0;
  }

  std::u16string proxyFileName_;
  FileEncoding encoding_;
  bool crlf_;
  std::u16string converted_;
  char16_t last_ = 0;  // the last unit of the current file, before its line ends widened
  std::vector<GeneratedFile> files_;
  bool open_ = false;
};

std::string ShownType(const QualifiedName& type) {
  return "{" + TerminalText(type.namespaceUri) + "}" + TerminalText(type.localName);
}

// The types of the description whose structure source goes to a file with this key.
std::vector<QualifiedName> TypesWrittenTo(const WsdlDefinitions& definitions, const std::u16string& key) {
  std::vector<QualifiedName> types;
  for (const auto& [namespaceUri, schema] : definitions.Types().Schemas().schemas) {
    const std::u16string& prefix = codegen::PrefixIn(definitions.PrefixesByUri(), schema->targetNamespace);
    std::set<std::u16string> seen;
    for (const std::u16string& name : StructureTypeNames(*schema)) {
      if (!seen.insert(name).second) continue;
      std::u16string structure = std::u16string(prefix).append(kNestedSeparator).append(name);
      codegen::FlattenSeparators(structure);
      if (FileNameKey(SafeFileName(structure) + std::u16string(kStructureSuffix)) == key) {
        types.push_back(QualifiedName{schema->targetNamespace, name});
      }
    }
  }
  return types;
}

std::string JoinWithAnd(const std::vector<std::string>& items) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += i + 1 == items.size() ? " and " : ", ";
    joined += items[i];
  }
  return joined;
}

// Names what would land in one file: the proxy (always the first file) and the types
// whose structures go there, or plain words when the types cannot be told.
std::string ClashMessage(const WsdlDefinitions& definitions, const std::vector<GeneratedFile*>& files,
                         const std::pair<std::size_t, std::size_t>& clash) {
  const std::u16string& first = files[clash.first]->name;
  const std::u16string& second = files[clash.second]->name;
  std::vector<std::string> contents;
  if (clash.first == 0) contents.push_back("the proxy");
  for (const QualifiedName& type : TypesWrittenTo(definitions, FileNameKey(first))) {
    contents.push_back("type " + ShownType(type));
  }
  if (contents.size() < 2) contents = {clash.first == 0 ? "the proxy and a structure" : "two structures"};
  std::string message = JoinWithAnd(contents) + " would be written to " + TerminalText(first);
  if (first != second) message += " and " + TerminalText(second) + ", one file where letter case is ignored";
  return message + "; nothing was written";
}

// The same structure listed twice: the structure list names a type again when a global
// element shares its name, and both resolve to the type. Its one file is written once.
// Two types whose structures happen to read the same are still two.
bool IsRepeat(const WsdlDefinitions& definitions, const GeneratedFile& first, const GeneratedFile& second) {
  return first.name == second.name && first.bytes == second.bytes && first.replaced == second.replaced &&
         TypesWrittenTo(definitions, FileNameKey(first.name)).size() < 2;
}

// The proxy first, then one file per structure, each name a file of its own; nothing
// when two would be one file (told on err).
std::optional<std::vector<GeneratedFile*>> PlanFiles(const WsdlDefinitions& definitions,
                                                     std::vector<GeneratedFile>& generated, std::ostream& err) {
  std::vector<GeneratedFile*> files;
  files.reserve(generated.size());
  for (GeneratedFile& file : generated) files.push_back(&file);
  for (;;) {
    std::vector<std::u16string> names;
    names.reserve(files.size());
    for (const GeneratedFile* file : files) names.push_back(file->name);
    const auto clash = FindFileNameClash(names);
    if (!clash) return files;
    if (!IsRepeat(definitions, *files[clash->first], *files[clash->second])) {
      err << "kxwsdl: " << ClashMessage(definitions, files, *clash) << "\n";
      return std::nullopt;
    }
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(clash->second));
  }
}

// The folder as given, then the file name from the document, escaped for the terminal.
std::string ShownPath(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / "").string() + TerminalText(name);
}

std::string WriteFailureMessage(const std::string& folder, const FileSetOutcome& outcome) {
  const std::string shown = ShownPath(folder, outcome.file);
  if (outcome.failure == FileSetOutcome::Failure::Write) {
    return "cannot write " + shown + ": " + outcome.reason + "; nothing in the folder was changed";
  }
  std::string message = "cannot put " + shown + " in place: " + outcome.reason;
  if (outcome.replaced.empty()) return message + "; no file was replaced";
  std::vector<std::string> replaced;
  for (const std::string& name : outcome.replaced) replaced.push_back(ShownPath(folder, name));
  return message + "; already replaced: " + JoinWithAnd(replaced);
}

// Nothing is written when the folder cannot be made; otherwise all files or none replace
// what the folder holds.
int WriteFiles(const std::vector<GeneratedFile*>& files, const GenerateOptions& options, std::ostream& out,
               std::ostream& err) {
  const std::filesystem::path folder = Utf8Path(options.outputDirectory);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    err << "kxwsdl: cannot make the folder " << TerminalText(options.outputDirectory) << ": " << error.message()
        << "\n";
    return 1;
  }
  std::vector<OutputFile> output;
  output.reserve(files.size());
  for (GeneratedFile* file : files) {
    output.push_back({EncodeFileText(file->name, FileEncoding::Utf8), std::move(file->bytes)});
  }
  const FileSetOutcome outcome = WriteFileSet(folder, output);
  if (!outcome.Written()) {
    err << "kxwsdl: " << WriteFailureMessage(options.outputDirectory, outcome) << "\n";
    return 1;
  }
  if (!options.quiet) {
    for (const OutputFile& file : output) out << "wrote " << ShownPath(options.outputDirectory, file.name) << "\n";
  }
  return 0;
}

// "operation 'A', part 'p'", "structure 's', member 'm'", "enumeration 'e'": where in
// the description a fault was raised; empty when it was raised elsewhere.
std::string PlaceText(const codegen::FaultPlace& place) {
  std::vector<std::string> items;
  const auto add = [&items](const char* what, const std::u16string& name) {
    if (!name.empty()) items.push_back(std::string(what) + " '" + TerminalText(name) + "'");
  };
  add("operation", place.operation);
  add("part", place.part);
  add("enumeration", place.enumeration);
  add("structure", place.structure);
  add("member", place.member);
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// "CODE: MESSAGE", or the message alone for a reason of our own (no code).
std::string ReasonText(const std::u16string& code, const std::u16string& message) {
  return code.empty() ? TerminalText(message) : TerminalText(code) + ": " + TerminalText(message);
}

const char* KindWord(codegen::LeftOutItem::Kind kind) {
  switch (kind) {
    case codegen::LeftOutItem::Kind::Operation: return "operation";
    case codegen::LeftOutItem::Kind::Structure: return "structure";
    case codegen::LeftOutItem::Kind::Enumeration: return "enumeration";
  }
  return "item";
}

// One line per item left out: "kxwsdl: skipped operation 'A': part 'p': REASON".
void TellLeftOut(const codegen::LeaveOutList& leftOut, std::ostream& err) {
  for (const codegen::LeftOutItem& item : leftOut.Items()) {
    err << "kxwsdl: skipped " << KindWord(item.kind) << " '" << TerminalText(item.name) << "': ";
    const std::string place = PlaceText(item.place);
    if (!place.empty()) err << place << ": ";
    err << ReasonText(item.code, item.message) << "\n";
  }
}

// The fault, with where it was raised, and what lets the proxy be generated all the
// same when the fault belongs to an operation, structure or enumeration.
void TellGenerationFault(const ZRWebServicesDescFault& fault, const codegen::FaultPlace& place, std::ostream& err) {
  const std::string where = PlaceText(place);
  err << "kxwsdl: cannot generate the proxy: " << (where.empty() ? "" : where + ": ")
      << ReasonText(fault.Code(), fault.Message()) << "\n";
  if (!where.empty()) err << "kxwsdl: --skip-unsupported generates the proxy without what cannot be declared\n";
}

// Each generation of --skip-unsupported may find one more level of use of what was left
// out (a structure holding one left out, an operation using that), so a chain of uses as
// deep as a document likes would cost as many generations of the whole description.
// Real descriptions settle within a few rounds.
constexpr std::size_t kMaxLeaveOutRounds = 32;

// With --skip-unsupported, two structures whose files would be one where letter case is
// ignored are one structure that cannot be written: the later one is left out (and what
// uses it, by the next generation). True when it was added; false when there is no such
// clash, or the clash stays whatever is left out (the proxy's own file, a repeat).
bool LeaveOutFileClash(const WsdlDefinitions& definitions, std::vector<GeneratedFile>& generated,
                       codegen::LeaveOutList& leftOut) {
  std::vector<std::u16string> names;
  names.reserve(generated.size());
  for (const GeneratedFile& file : generated) names.push_back(file.name);
  const auto clash = FindFileNameClash(names);
  if (!clash || clash->first == 0) return false;
  if (IsRepeat(definitions, generated[clash->first], generated[clash->second])) return false;
  const std::u16string& name = generated[clash->second].name;
  constexpr std::u16string_view suffix = codegen::kStructureSuffix;
  if (name.size() <= suffix.size() || std::u16string_view(name).substr(name.size() - suffix.size()) != suffix) {
    return false;
  }
  codegen::LeftOutItem item;
  item.kind = codegen::LeftOutItem::Kind::Structure;
  item.name = name.substr(0, name.size() - suffix.size());
  item.message.append(u"its file ").append(name).append(u" and the file ").append(generated[clash->first].name);
  item.message.append(u" are one file where letter case is ignored");
  return leftOut.Add(std::move(item));
}

// The files on out, as `head` shows several: each file's header line, then its bytes.
// Failing to write is told with the system's reason when it left one.
int WriteStream(const std::vector<GeneratedFile*>& files, const GenerateOptions& options, std::ostream& out,
                std::ostream& err) {
  errno = 0;
  for (std::size_t i = 0; i < files.size() && out; ++i) {
    const std::string header = StreamHeader(files[i]->name, i == 0, options.encoding, options.crlf);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(files[i]->bytes.data(), static_cast<std::streamsize>(files[i]->bytes.size()));
  }
  out.flush();
  if (out) return 0;
  const int error = errno;
  err << "kxwsdl: cannot write to standard output";
  if (error != 0) err << ": " << std::generic_category().message(error);
  err << "\n";
  return 1;
}

}  // namespace

std::u16string ProxyNameFor(std::u16string_view service) {
  std::u16string name;
  for (char16_t c : service) name += IsAsciiNameChar(c) ? c : u'_';
  if (name.empty() || (name[0] >= u'0' && name[0] <= u'9')) name.insert(0, u"p_");
  return name;
}

std::optional<std::string> ProxyNameProblem(const std::string& name) {
  const std::string shown = "--name '" + TerminalText(name) + "': ";
  if (name.empty()) return shown + "a proxy name cannot be empty";
  for (const char c : name) {
    if (!IsAsciiNameChar(static_cast<unsigned char>(c))) {
      return shown + "a proxy name is made of ASCII letters, digits and '_' only";
    }
  }
  if (name[0] >= '0' && name[0] <= '9') return shown + "a proxy name cannot start with a digit";
  if (codegen::ReservedIdentifiers::Instance().ContainsInAnyCase(DecodeUtf8(name))) {
    return shown + "the host language reserves this word";
  }
  return std::nullopt;
}

std::u16string DefaultProxyName(const WsdlDefinitions& definitions, const std::u16string& service,
                                const std::u16string& port) {
  if (Soap11PortCount(definitions, service) < 2) return ProxyNameFor(service);
  return ProxyNameFor(service + u"_" + port);
}

void AppendWithCrLf(std::u16string& converted, std::u16string_view text, char16_t& last) {
  converted.reserve(converted.size() + text.size() + text.size() / 16);
  for (const char16_t unit : text) {
    if (unit == u'\n' && last != u'\r') converted.push_back(u'\r');
    converted.push_back(unit);
    last = unit;
  }
}

std::u16string SafeFileName(std::u16string_view name) {
  // Copied whole, then the few unsafe units replaced in place: a name per structure.
  std::u16string safe(name);
  for (char16_t& c : safe) {
    const bool unsafe = c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
                        c == u'<' || c == u'>' || c == u'|' || c == 0x7F;
    if (unsafe) c = u'_';
  }
  if (safe.empty() || safe == u"." || safe == u"..") safe.insert(safe.begin(), u'_');
  return safe;
}

std::u16string FileNameKey(std::u16string_view name) { return codegen::LowerCaseCopy(name); }

std::optional<std::pair<std::size_t, std::size_t>> FindFileNameClash(const std::vector<std::u16string>& names) {
  std::unordered_map<std::u16string, std::size_t> firstByKey;
  firstByKey.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto [entry, added] = firstByKey.emplace(FileNameKey(names[i]), i);
    if (!added) return std::make_pair(entry->second, i);
  }
  return std::nullopt;
}

std::string EncodeFileText(std::u16string_view text, FileEncoding encoding) {
  std::string bytes;
  AppendFileText(bytes, text, encoding);
  return bytes;
}

void AppendFileText(std::string& bytes, std::u16string_view text, FileEncoding encoding) {
  if (encoding == FileEncoding::Utf16Le) bytes.append("\xFF\xFE");
  AppendEncodedUnits(bytes, text, encoding, nullptr);
}

std::string StreamHeader(std::u16string_view fileName, bool first, FileEncoding encoding, bool crlf) {
  std::u16string line = first ? u"" : u"\n";
  line.append(u"==> ").append(fileName).append(u" <==\n");
  if (crlf) {
    std::u16string widened;
    char16_t last = 0;
    AppendWithCrLf(widened, line, last);
    line = std::move(widened);
  }
  std::string bytes = EncodeFileText(line, encoding);
  if (encoding == FileEncoding::Utf16Le) bytes.erase(0, 2);  // the mark
  return bytes;
}

void AddGenerateOptions(CLI::App& command, GenerateOptions& options) {
  command.add_option("LOCATION", options.location, "A URL, or a path to a local file")->required();
  command.add_option("--service", options.service, "The service (default: the first with a SOAP 1.1 port)");
  command.add_option("--port", options.port, "The port (default: the service's first SOAP 1.1 port)");
  command.add_option("--name", options.proxyName,
                     "The proxy name: letters, digits and _ (default: made from the service name, and the port's "
                     "when the service has several SOAP 1.1 ports)");
  auto* out = command.add_option("--out", options.outputDirectory, "The folder to write to (default: the current one)");
  command
      .add_flag("--stdout", options.toStandardOutput,
                "Write the files to standard output instead, each after a line \"==> NAME <==\" as head does")
      ->excludes(out);
  command
      .add_option_function<std::string>(
          "--encoding",
          [&options](const std::string& name) {
            options.encoding = EqualsIgnoringAsciiCase(name, "utf-16le") ? FileEncoding::Utf16Le : FileEncoding::Utf8;
          },
          "utf-8 (default) or utf-16le (with a byte order mark), in any letter case")
      ->check(CLI::IsMember({"utf-8", "utf-16le"}, AsciiLowerCopy));
  command.add_flag("--crlf", options.crlf, "End the lines of the files with CR LF instead of LF");
  command.add_flag("--skip-unsupported", options.skipUnsupported,
                   "Leave out the operations, structures and enumerations that cannot be declared, each told on "
                   "standard error, instead of failing");
  command.add_flag("--quiet", options.quiet, "Tell nothing but errors (no list of files, no skipped items)");
  AddFetchOptions(command, options.fetch);
  AddCatalogOptions(command, options.catalogs);
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err, ClientEnd end) {
  return RunGenerate(options, std::cin, out, err, end);
}

int RunGenerate(const GenerateOptions& options, std::istream& in, std::ostream& out, std::ostream& err, ClientEnd end) {
  if (options.proxyName) {
    if (const auto problem = ProxyNameProblem(*options.proxyName)) {
      err << "kxwsdl: " << *problem << "\n";
      return kExitUsage;
    }
  }
  const CommandClient held(end);
  WsdlClient& client = *held;
  ApplyFetchOptions(options.fetch, client, &err);
  CatalogSet catalogs;
  if (const auto failure = ApplyCatalogOptions(options.catalogs, catalogs, client)) {
    err << "kxwsdl: " << *failure << "\n";
    return 1;
  }
  if (const auto failure = LoadDocumentArgument(client, options.location, in)) {
    err << "kxwsdl: " << failure->TerminalExplanation() << "\n";
    return 1;
  }
  const auto choice = ChoosePort(client.Model()->Definitions(), options.service, options.port);
  if (!choice) {
    err << "kxwsdl: " << NoSuchPortMessage(client.Model()->Definitions(), options.service, options.port) << "\n";
    return 1;
  }
  if (!client.SelectServicePort(choice->service, choice->port)) {
    err << "kxwsdl: port " << TerminalText(choice->port) << " of service " << TerminalText(choice->service)
        << " has no address\n";
    return 1;
  }
  const std::u16string proxyName = options.proxyName
                                       ? DecodeUtf8(*options.proxyName)
                                       : DefaultProxyName(client.Model()->Definitions(), choice->service, choice->port);

  // Leaving out what cannot be declared may show that more uses it: the generation runs
  // again, leaving out everything found so far, until a run finds nothing new. Without
  // --skip-unsupported, or when nothing is left out, it runs once.
  codegen::LeaveOutList leftOut;
  codegen::GenerationReport report;
  if (options.skipUnsupported) report.leaveOut = &leftOut;
  std::optional<EncodingSink> generated;
  std::size_t rounds = 0;
  do {
    if (++rounds > kMaxLeaveOutRounds) {
      err << "kxwsdl: --skip-unsupported gave up after " << kMaxLeaveOutRounds
          << " generations, each finding more that uses what was left out; nothing was written\n";
      return 1;
    }
    generated.emplace(SafeFileName(proxyName) + std::u16string(codegen::kProxySuffix), options.encoding, options.crlf);
    try {
      if (!client.DescriptionAndStructures(proxyName, options.generation, *generated, report)) {
        err << "kxwsdl: no proxy for port " << TerminalText(choice->port)
            << ": its binding, port type or an operation's parameters cannot be resolved\n";
        return 1;
      }
    } catch (const ZRWebServicesDescFault& fault) {
      TellGenerationFault(fault, report.place, err);
      return 1;
    }
  } while (report.addedLeftOut != 0 ||
           (options.skipUnsupported && LeaveOutFileClash(client.Model()->Definitions(), generated->Files(), leftOut)));
  if (!leftOut.Empty() && report.operationsWritten == 0) {
    TellLeftOut(leftOut, err);
    err << "kxwsdl: no proxy for port " << TerminalText(choice->port)
        << ": every operation was skipped; nothing was written\n";
    return 1;
  }
  if (!options.quiet) TellLeftOut(leftOut, err);

  const auto files = PlanFiles(client.Model()->Definitions(), generated->Files(), err);
  if (!files) return 1;
  if (options.toStandardOutput) return WriteStream(*files, options, out, err);
  if (const int status = WriteFiles(*files, options, out, err); status != 0) return status;
  if (options.quiet) return 0;
  out << "proxy " << TerminalText(proxyName) << " for port " << TerminalText(choice->service) << "/"
      << TerminalText(choice->port) << ", " << files->size() - 1 << " structure source(s)\n";
  return 0;
}

}  // namespace kx::cli
