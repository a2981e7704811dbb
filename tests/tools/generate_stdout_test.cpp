// `kxwsdl generate --stdout`: the stream holds the bytes the files would hold, each after
// a header line as `head` writes for several files; a run that fails tells what the file
// mode tells and writes nothing on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <vector>

#include <CLI/CLI.hpp>

#include "command_run.h"
#include "generate_command.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::Capture;
using test::CommandRun;
using test::ReadBinary;

struct GoldenDocument {
  const char* id;
  const char* path;
  const char* why;
};

const GoldenDocument kGoldenDocuments[] = {
#include "golden_documents.inc"
};

CommandRun Generate(const GenerateOptions& options) {
  return Capture([&](std::ostream& out, std::ostream& err) { return RunGenerate(options, out, err); });
}

std::filesystem::path FreshFolder(const std::string& name) { return test::FreshFolder("generate_stdout_" + name); }

// ASCII text as the stream spells it: the same bytes in UTF-8, each followed by a zero
// byte in UTF-16 LE.
std::string Spelled(const std::string& ascii, FileEncoding encoding) {
  if (encoding == FileEncoding::Utf8) return ascii;
  std::string wide;
  for (char c : ascii) wide.append({c, '\0'});
  return wide;
}

struct StreamPart {
  std::string name;   // as spelled in the stream
  std::string bytes;  // what comes between its header line and the next one's line end
};

// Cuts the stream at its header lines, read the way a user would: a part runs from the
// end of "==> NAME <==" to the line end before the next "==> ", or to the end.
std::vector<StreamPart> SplitStream(const std::string& stream, FileEncoding encoding) {
  const std::size_t unit = encoding == FileEncoding::Utf8 ? 1 : 2;
  const std::string open = Spelled("==> ", encoding);
  const std::string close = Spelled(" <==\n", encoding);
  const std::string next = Spelled("\n==> ", encoding);
  // The first match at a whole code unit.
  auto find = [&](const std::string& what, std::size_t from) {
    for (std::size_t at = stream.find(what, from); at != std::string::npos; at = stream.find(what, at + 1)) {
      if (at % unit == 0) return at;
    }
    return std::string::npos;
  };
  std::vector<StreamPart> parts;
  std::size_t position = 0;
  while (position < stream.size()) {
    EXPECT_EQ(stream.compare(position, open.size(), open), 0) << "no header at byte " << position;
    const std::size_t nameEnd = find(close, position);
    if (nameEnd == std::string::npos) {
      ADD_FAILURE() << "unfinished header at byte " << position;
      break;
    }
    const std::size_t start = nameEnd + close.size();
    const std::size_t end = find(next, start);
    parts.push_back({stream.substr(position + open.size(), nameEnd - position - open.size()),
                     stream.substr(start, end == std::string::npos ? std::string::npos : end - start)});
    position = end == std::string::npos ? stream.size() : end + unit;
  }
  return parts;
}

// The names the file mode listed on out, in order, without their folder.
std::vector<std::string> ListedNames(const std::string& out) {
  std::istringstream listed(out);
  std::vector<std::string> names;
  for (std::string line; std::getline(listed, line);) {
    if (line.rfind("wrote ", 0) == 0) names.push_back(std::filesystem::path(line.substr(6)).filename().string());
  }
  return names;
}

// Runs the command both ways and checks that the stream, cut at its headers, is the
// files the folder got, in the order they were listed, byte for byte.
void ExpectStreamMatchesFiles(GenerateOptions options, const std::string& folderName) {
  const std::filesystem::path folder = FreshFolder(folderName);
  options.outputDirectory = folder.string();
  const CommandRun files = Generate(options);
  ASSERT_EQ(files.status, 0) << files.err;
  const std::vector<std::string> names = ListedNames(files.out);
  ASSERT_FALSE(names.empty());

  const std::filesystem::path untouched = FreshFolder(folderName + "_untouched");
  options.outputDirectory = untouched.string();
  options.toStandardOutput = true;
  const CommandRun stream = Generate(options);
  ASSERT_EQ(stream.status, 0) << stream.err;
  EXPECT_EQ(stream.err, "");
  EXPECT_FALSE(std::filesystem::exists(untouched)) << "the stream mode made a folder";

  const std::vector<StreamPart> parts = SplitStream(stream.out, options.encoding);
  ASSERT_EQ(parts.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(parts[i].name, Spelled(names[i], options.encoding));
    EXPECT_TRUE(parts[i].bytes == ReadBinary(folder / names[i])) << "the part differs from the file";
  }
  std::filesystem::remove_all(folder);
}

TEST(GenerateStdoutTest, HeaderLinesAreThoseOfHead) {
  struct Case {
    const char* description;
    std::u16string name;
    bool first;
    FileEncoding encoding;
    std::string expected;
  };
  const Case cases[] = {
      {"the first", u"Orders.srx", true, FileEncoding::Utf8, "==> Orders.srx <==\n"},
      {"a later one", u"tns__Item.srs", false, FileEncoding::Utf8, "\n==> tns__Item.srs <==\n"},
      {"a name beyond ASCII", u"x__\u00c4rger.srs", true, FileEncoding::Utf8, "==> x__\xC3\x84rger.srs <==\n"},
      {"UTF-16, no mark", u"\u00c4.srs", false, FileEncoding::Utf16Le,
       std::string("\n\0=\0=\0>\0 \0\xC4\0.\0s\0r\0s\0 \0<\0=\0=\0\n\0", 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(StreamHeader(c.name, c.first, c.encoding), c.expected);
  }
}

TEST(GenerateStdoutTest, TheStreamOfTheGoldenDocumentsIsTheirFiles) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; no golden documents to read";
  for (const GoldenDocument& document : kGoldenDocuments) {
    SCOPED_TRACE(std::string(document.id) + ": " + document.why);
    GenerateOptions options;
    options.location = *corpus + "/" + document.path;
    options.proxyName = "GoldenProxy";
    ExpectStreamMatchesFiles(options, "golden");
  }
}

TEST(GenerateStdoutTest, AUtf16StreamIsUtf16Throughout) {
  for (const FileEncoding encoding : {FileEncoding::Utf8, FileEncoding::Utf16Le}) {
    SCOPED_TRACE(encoding == FileEncoding::Utf8 ? "utf-8" : "utf-16le");
    GenerateOptions options;
    options.location = test::DataPath("generate/orders.wsdl");
    options.encoding = encoding;
    ExpectStreamMatchesFiles(options, "orders");
  }
  GenerateOptions options;
  options.location = test::DataPath("generate/orders.wsdl");
  options.encoding = FileEncoding::Utf16Le;
  options.toStandardOutput = true;
  const CommandRun run = Generate(options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.size() % 2, 0u);
  EXPECT_EQ(run.out.rfind(Spelled("==> OrderService.srx <==\n", FileEncoding::Utf16Le) + "\xFF\xFE", 0), 0u);
  EXPECT_NE(run.out.find(Spelled("\n==> tns__Item.srs <==\n", FileEncoding::Utf16Le) + "\xFF\xFE"), std::string::npos);
}

// A run that fails tells what the file mode tells, with its status, and the stream stays
// empty.
TEST(GenerateStdoutTest, AFailedRunTellsWhatTheFileModeTellsAndWritesNothing) {
  const std::filesystem::path fixtures = FreshFolder("fixtures");
  std::filesystem::create_directories(fixtures);
  // orders.wsdl with one more type, as a fixture of its own.
  const auto ordersWith = [&fixtures](const std::string& name, const std::string& typeName) {
    std::string text = ReadBinary(test::DataPath("generate/orders.wsdl"));
    const std::string anchor = "<xsd:element name=\"PlaceOrder\">";
    EXPECT_NE(text.find(anchor), std::string::npos);
    text.insert(text.find(anchor), "<xsd:complexType name=\"" + typeName +
                                       "\"><xsd:sequence><xsd:element name=\"a\" type=\"xsd:string\"/>"
                                       "</xsd:sequence></xsd:complexType>\n");
    std::ofstream(fixtures / name, std::ios::binary) << text;
    return (fixtures / name).string();
  };
  struct Case {
    const char* description;
    std::string location;
    std::optional<std::string> service;
  };
  const Case cases[] = {
      {"unreadable document", test::DataPath("loading/missing.wsdl"), std::nullopt},
      {"not well-formed", test::DataPath("loading/syntax_error.wsdl"), std::nullopt},
      {"fault", test::DataPath("script/unnamed_service.wsdl"), std::nullopt},
      {"no such service", test::DataPath("inspect/two_services.wsdl"), "Nope"},
      {"no SOAP 1.1 port", test::DataPath("loading/minimal.wsdl"), std::nullopt},
      // tns__ITEM.srs beside tns__Item.srs: one file where letter case is ignored.
      {"file names that clash", ordersWith("clash.wsdl", "ITEM"), std::nullopt},
      // A type name with a control character makes no structure: a fault in generation.
      {"generation fault", ordersWith("control.wsdl", "T&#27;x"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::filesystem::path folder = FreshFolder("failed");
    GenerateOptions options;
    options.location = c.location;
    options.service = c.service;
    options.outputDirectory = folder.string();
    const CommandRun files = Generate(options);
    options.toStandardOutput = true;
    const CommandRun stream = Generate(options);
    EXPECT_EQ(files.status, 1);
    EXPECT_EQ(stream.status, 1);
    EXPECT_NE(stream.err, "");
    EXPECT_EQ(stream.err, files.err);
    EXPECT_EQ(stream.out, "");
    std::filesystem::remove_all(folder);
  }
  std::filesystem::remove_all(fixtures);
}

// Standard output that takes no bytes (a full disk, a closed pipe): the run fails.
TEST(GenerateStdoutTest, AStreamThatRefusesTheBytesFailsTheRun) {
  struct RefusingBuffer : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  } refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  GenerateOptions options;
  options.location = test::DataPath("generate/orders.wsdl");
  options.toStandardOutput = true;
  EXPECT_EQ(RunGenerate(options, out, err), 1);
  EXPECT_EQ(err.str().rfind("kxwsdl: cannot write to standard output", 0), 0u) << err.str();
}

TEST(GenerateStdoutTest, TheCommandLineRefusesStdoutWithOut) {
  struct Case {
    const char* arguments;
    const char* error;  // the parse error's name; empty when the line is accepted
    bool toStandardOutput;
    FileEncoding encoding;
  };
  const Case cases[] = {
      {"a.wsdl --stdout --out d", "ExcludesError", false, FileEncoding::Utf8},
      {"a.wsdl --out d --stdout", "ExcludesError", false, FileEncoding::Utf8},
      {"a.wsdl --stdout --encoding utf-16", "ValidationError", false, FileEncoding::Utf8},
      {"--stdout", "RequiredError", false, FileEncoding::Utf8},
      {"a.wsdl --stdout", "", true, FileEncoding::Utf8},
      {"a.wsdl --encoding utf-16le --stdout", "", true, FileEncoding::Utf16Le},
      {"a.wsdl --out d", "", false, FileEncoding::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CLI::App app;
    GenerateOptions options;
    AddGenerateOptions(*app.add_subcommand("generate"), options);
    std::string error;
    std::ostringstream told;
    try {
      app.parse(std::string("generate ") + c.arguments, false);
    } catch (const CLI::ParseError& e) {
      error = e.get_name();
      std::ostringstream shown;
      EXPECT_NE(app.exit(e, shown, told), 0);
    }
    EXPECT_EQ(error, c.error) << told.str();
    if (error == "ExcludesError") {
      EXPECT_NE(told.str().find("--stdout"), std::string::npos) << told.str();
      EXPECT_NE(told.str().find("--out"), std::string::npos) << told.str();
    }
    if (error.empty()) {
      EXPECT_EQ(options.toStandardOutput, c.toStandardOutput);
      EXPECT_EQ(options.encoding, c.encoding);
      EXPECT_EQ(options.location, "a.wsdl");
    }
  }
}

}  // namespace
}  // namespace kx::cli
