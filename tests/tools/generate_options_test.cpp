// `kxwsdl generate` options beyond the port and the folder: where a generation fault was
// raised, --skip-unsupported, --name and the default name, --quiet and --crlf.
#include "generate_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "command_run.h"
#include "exit_status.h"
#include "terminal_text.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::CommandRun;
using test::ReadBinary;

// Without a line end, find gives npos and the whole text is returned.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// One rpc operation of the fixture: its name and its parts "name:type" (input), and the
// type of its "return" part.
struct Operation {
  std::string name;
  std::vector<std::string> inputs;
  // Operations that set no output type return a string.
  std::string output = "xsd:string";
};

// A description in namespace urn:x (prefix x) with the complex types given as schema
// text, the operations given, and one service "Svc" with a SOAP 1.1 port per name.
std::string Description(const std::string& types, const std::vector<Operation>& operations,
                        const std::vector<std::string>& ports = {"P"}) {
  std::string messages, portType, binding, service;
  for (const Operation& operation : operations) {
    messages += "<message name=\"" + operation.name + "In\">";
    for (const std::string& input : operation.inputs) {
      // Splits at the first colon only, so "item:x:Item" gives the part name "item" and the type
      // "x:Item".
      const std::size_t colon = input.find(':');
      messages += "<part name=\"" + input.substr(0, colon) + "\" type=\"" + input.substr(colon + 1) + "\"/>";
    }
    messages += "</message>\n<message name=\"" + operation.name + "Out\"><part name=\"return\" type=\"" +
                operation.output + "\"/></message>\n";
    portType += "<operation name=\"" + operation.name + "\"><input message=\"x:" + operation.name +
                "In\"/><output message=\"x:" + operation.name + "Out\"/></operation>\n";
    binding += "<operation name=\"" + operation.name + "\"><soap:operation soapAction=\"urn:x#" + operation.name +
               "\"/><input><soap:body use=\"literal\" namespace=\"urn:x\"/></input>"
               "<output><soap:body use=\"literal\" namespace=\"urn:x\"/></output></operation>\n";
  }
  for (const std::string& port : ports) {
    service += "<port name=\"" + port + "\" binding=\"x:B\"><soap:address location=\"http://h/" + port + "\"/></port>";
  }
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
             xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:x="urn:x" targetNamespace="urn:x">
<types><xsd:schema targetNamespace="urn:x">
)" + types +
         "</xsd:schema></types>\n" + messages + "<portType name=\"PT\">\n" + portType +
         "</portType>\n<binding name=\"B\" type=\"x:PT\"><soap:binding style=\"rpc\" "
         "transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n" +
         binding + "</binding>\n<service name=\"Svc\">" + service + "</service>\n</definitions>\n";
}

// A structure x:NAME with one element member per "name:type".
std::string Structure(const std::string& name, const std::vector<std::string>& members) {
  std::string text = "<xsd:complexType name=\"" + name + "\"><xsd:sequence>";
  for (const std::string& member : members) {
    const std::size_t colon = member.find(':');
    text += "<xsd:element name=\"" + member.substr(0, colon) + "\" type=\"" + member.substr(colon + 1) + "\"/>";
  }
  return text + "</xsd:sequence></xsd:complexType>\n";
}

std::string WriteDescription(const std::string& name, const std::string& text) {
  // A folder of its own, apart from the fixture folder of the generate command tests.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_generate_options_fixtures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

CommandRun Generate(const GenerateOptions& options) {
  return test::Capture([&](std::ostream& out, std::ostream& err) { return RunGenerate(options, out, err); });
}

CommandRun RunCommandLineCapture(const std::vector<std::string>& arguments) {
  // An empty input stream: generate reads nothing from it, and the command line goes through
  // argument parsing, which Generate skips.
  std::istringstream in;
  return test::Capture([&](std::ostream& out, std::ostream& err) { return RunCommandLine(arguments, in, out, err); });
}

GenerateOptions StreamOptions(const std::string& location) {
  // Sends the generated text to standard output, so run.out holds the proxy and no folder is
  // needed.
  GenerateOptions options;
  options.location = location;
  options.toStandardOutput = true;
  return options;
}

// The types and operations the leave-out tests share: Ping and Count can be declared;
// Convert has a part of a type without a host type; Hold uses a structure with such a
// member, and Wrap a structure that holds that one.
const std::string kTypes = Structure("Item", {"name:xsd:string"}) +
                           Structure("Holder", {"ok:xsd:int", "x:xsd:anyType"}) +
                           Structure("Outer", {"holder:x:Holder", "item:x:Item"});
// Holder's member x is of xsd:anyType, which the generation reports as unsupported; Outer holds a
// Holder, so it falls with it, and so do the operations that use either one.
const Operation kPing{"Ping", {"text:xsd:string"}};
const Operation kCount{"Count", {"item:x:Item"}, "xsd:int"};
const Operation kConvert{"Convert", {"id:xsd:string", "value:xsd:anyType"}};
const Operation kHold{"Hold", {"holder:x:Holder"}};
const Operation kWrap{"Wrap", {"text:xsd:string"}, "x:Outer"};

TEST(GenerateOptionsTest, AGenerationFaultNamesWhereItWasRaised) {
  struct Case {
    const char* description;
    std::string types;
    std::vector<Operation> operations;
    std::string firstLine;
  };
  // The text each fault carries after the place where it was raised.
  const std::string unsupported = "Unsupported data type: The data type, 'anyType', is not supported.";
  const Case cases[] = {
      {"a part",
       "",
       {kPing, kConvert},
       "kxwsdl: cannot generate the proxy: operation 'Convert', part 'value': " + unsupported},
      {"a member of a structure source",
       Structure("Holder", {"ok:xsd:int", "x:xsd:anyType"}),
       {kPing},
       "kxwsdl: cannot generate the proxy: structure 'x__Holder', member 'x': " + unsupported},
      {"a structure name",
       Structure("Bad/Name", {"ok:xsd:int"}),
       {kPing},
       "kxwsdl: cannot generate the proxy: structure 'x__Bad_Name': Unsupported data type: The data type, "
       "'Bad/Name', is not supported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case writes fault.wsdl anew before its run.
    const CommandRun run = Generate(StreamOptions(WriteDescription("fault.wsdl", Description(c.types, c.operations))));
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(FirstLine(run.err), c.firstLine) << run.err;
    // A second line points to the option that would generate the proxy anyway.
    EXPECT_NE(run.err.find("\nkxwsdl: --skip-unsupported generates the proxy"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(GenerateOptionsTest, ACorpusFaultNamesTheStructureAndMember) {
  const auto corpus = test::CorpusDir();
  // Skipped when the shared corpus is absent, so the test depends only on the folder being there.
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; no real description to generate";
  const CommandRun run = Generate(StreamOptions(*corpus + "/salesforce/partner.wsdl"));
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_EQ(FirstLine(run.err),
            "kxwsdl: cannot generate the proxy: structure 'tns__Field', member 'defaultValue': Unsupported data "
            "type: The data type, 'anyType', is not supported.")
      << run.err;
}

TEST(GenerateOptionsTest, SkipUnsupportedLeavesOutWhatCannotBeDeclaredAndWhatUsesIt) {
  const std::string location =
      WriteDescription("skip.wsdl", Description(kTypes, {kPing, kConvert, kCount, kHold, kWrap}));
  GenerateOptions options = StreamOptions(location);
  options.skipUnsupported = true;
  const CommandRun run = Generate(options);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // Faults found in the declarations come first (Convert, then Holder), then what uses a left-out
  // structure: the structure Outer, then the operations Hold and Wrap.
  EXPECT_EQ(run.err,
            "kxwsdl: skipped operation 'Convert': part 'value': Unsupported data type: The data type, 'anyType', is "
            "not supported.\n"
            "kxwsdl: skipped structure 'x__Holder': member 'x': Unsupported data type: The data type, 'anyType', is "
            "not supported.\n"
            "kxwsdl: skipped structure 'x__Outer': member 'holder': uses structure 'x__Holder', which is left out\n"
            "kxwsdl: skipped operation 'Hold': part 'holder': uses structure 'x__Holder', which is left out\n"
            "kxwsdl: skipped operation 'Wrap': part 'return': uses structure 'x__Outer', which is left out\n");
  // Exactly what the description without them gives.
  const std::string without =
      WriteDescription("skip_without.wsdl", Description(Structure("Item", {"name:xsd:string"}), {kPing, kCount}));
  // The same description without the left-out parts must give byte for byte the same proxy, so
  // skipping leaves no trace in the output.
  const CommandRun expected = Generate(StreamOptions(without));
  ASSERT_EQ(expected.status, kExitDone) << expected.err;
  EXPECT_EQ(run.out, expected.out);

  options.quiet = true;
  // --quiet drops the notes about what was skipped but not the proxy; CommandRun is compared
  // whole.
  EXPECT_EQ(Generate(options), (CommandRun{kExitDone, run.out, ""}));
}

// Two structures whose files are one where letter case is ignored: without the option
// nothing is written; with it the later one is left out, and what uses it.
TEST(GenerateOptionsTest, SkipUnsupportedLeavesOutAStructureWhoseFileClashes) {
  const std::string types = Structure("Item", {"name:xsd:string"}) + Structure("item", {"code:xsd:int"});
  const Operation useUpper{"Count", {"item:x:Item"}, "xsd:int"};
  const Operation useLower{"Code", {"item:x:item"}, "xsd:int"};
  GenerateOptions options =
      StreamOptions(WriteDescription("skip_clash.wsdl", Description(types, {kPing, useUpper, useLower})));
  const CommandRun plain = Generate(options);
  // Without the option, the clash fails the run as in the generate command tests.
  EXPECT_EQ(plain.status, kExitFailed);
  EXPECT_NE(FirstLine(plain.err).find("one file where letter case is ignored; nothing was written"), std::string::npos)
      << plain.err;

  options.skipUnsupported = true;
  const CommandRun run = Generate(options);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  // The later of the two structures, item, is left out; Item keeps its file, and only Code is
  // skipped with it.
  EXPECT_EQ(run.err,
            "kxwsdl: skipped structure 'x__item': its file x__item.srs and the file x__Item.srs are one file where "
            "letter case is ignored\n"
            "kxwsdl: skipped operation 'Code': part 'item': uses structure 'x__item', which is left out\n");
  const std::string without = WriteDescription("skip_clash_without.wsdl",
                                               Description(Structure("Item", {"name:xsd:string"}), {kPing, useUpper}));
  const CommandRun expected = Generate(StreamOptions(without));
  ASSERT_EQ(expected.status, kExitDone) << expected.err;
  EXPECT_EQ(run.out, expected.out);
}

// A chain of structures, each holding the next, the last with a member without a host
// type: every generation finds one more link, so the rounds are limited.
TEST(GenerateOptionsTest, SkipUnsupportedGivesUpOnAnEndlessChainOfUses) {
  struct Case {
    int links;
    int status;
  };
  // Eight links succeed; eighty need more generations than the 32 after which the run gives up.
  for (const Case c : {Case{8, kExitDone}, Case{80, kExitFailed}}) {
    SCOPED_TRACE(c.links);
    // Written holder first, so each generation meets a holder before the structure it
    // holds is known to be left out.
    std::string types;
    // S0 holds S1, S1 holds S2, and so on up to S(links-1), written in that order, so at each
    // generation only one more holder turns out to use something left out.
    for (int i = 0; i + 1 < c.links; ++i) {
      types += Structure("S" + std::to_string(i), {"inner:x:S" + std::to_string(i + 1)});
    }
    types += Structure("S" + std::to_string(c.links - 1), {"x:xsd:anyType"});
    // Last uses S0, the head of the chain, so it goes only when the whole chain has been left out.
    const Operation last{"Last", {"s:x:S0"}};
    GenerateOptions options = StreamOptions(WriteDescription("skip_chain.wsdl", Description(types, {kPing, last})));
    options.skipUnsupported = true;
    // Quiet, so err holds nothing but the give-up line.
    options.quiet = true;
    const CommandRun run = Generate(options);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == kExitFailed) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                "kxwsdl: --skip-unsupported gave up after 32 generations, each finding more that uses what was "
                "left out; nothing was written\n");
    }
  }
}

TEST(GenerateOptionsTest, SkipUnsupportedOutputMatchesItsGoldenFile) {
  // One operation that cannot be declared between two that can.
  GenerateOptions options = StreamOptions(WriteDescription(
      "skip_golden.wsdl", Description(Structure("Item", {"name:xsd:string"}), {kPing, kConvert, kCount})));
  options.skipUnsupported = true;
  const CommandRun run = Generate(options);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.err,
            "kxwsdl: skipped operation 'Convert': part 'value': Unsupported data type: The data type, 'anyType', is "
            "not supported.\n");
  // KX_UPDATE_GOLDEN=1 writes the file anew, as for the golden documents.
  const std::string golden = test::DataPath("generate/skip_unsupported.stdout");
  // With KX_UPDATE_GOLDEN set, the file is written from this run first, so the comparison after it
  // always passes.
  if (std::getenv("KX_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << run.out;
  EXPECT_EQ(run.out, ReadBinary(golden));
}

TEST(GenerateOptionsTest, SkipUnsupportedFailsWhenNoOperationIsLeft) {
  struct Case {
    const char* description;
    std::vector<Operation> operations;
    std::string lastLine;
  };
  // Convert fails on its own part and Hold on Holder's member, so no operation remains.
  const Case cases[] = {
      {"every operation skipped",
       {kConvert, kHold},
       "kxwsdl: no proxy for port P: every operation was skipped; nothing was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    GenerateOptions options = StreamOptions(WriteDescription("skip_all.wsdl", Description(kTypes, c.operations)));
    options.skipUnsupported = true;
    options.quiet = true;
    const CommandRun run = Generate(options);
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FirstLine(run.err),
              "kxwsdl: skipped operation 'Convert': part 'value': Unsupported data type: The "
              "data type, 'anyType', is not supported.");
    // Checked first because the substring below takes size minus one.
    ASSERT_FALSE(run.err.empty());
    // Drops the final line end, so the text after the last remaining one is the last line.
    const std::string lines = run.err.substr(0, run.err.size() - 1);
    EXPECT_EQ(lines.substr(lines.rfind('\n') + 1), c.lastLine) << run.err;
  }
}

TEST(GenerateOptionsTest, SkipUnsupportedChangesNothingWhenEverythingCanBeDeclared) {
  GenerateOptions options = StreamOptions(test::DataPath("generate/orders.wsdl"));
  const CommandRun plain = Generate(options);
  options.skipUnsupported = true;
  // With nothing to leave out, the option changes neither the status, nor the output, nor the
  // messages.
  EXPECT_EQ(Generate(options), plain);
}

TEST(GenerateOptionsTest, NamesMustBeHostIdentifiers) {
  struct Case {
    std::string name;
    std::string problem;  // none: the name is taken
  };
  // Paths, dots, non-ASCII letters and control characters all fail the same check.
  const std::string onlyAscii = "a proxy name is made of ASCII letters, digits and '_' only";
  const Case cases[] = {
      {"Good_1", ""},
      {"_x", ""},
      {"my proxy/../x", onlyAscii},
      {"a.b", onlyAscii},
      {"..", onlyAscii},
      {"C:\\x", onlyAscii},
      {"\xC3\xA9t\xC3\xA9", onlyAscii},
      {"x\x1b[2J", onlyAscii},
      {"2fast", "a proxy name cannot start with a digit"},
      {"", "a proxy name cannot be empty"},
      {"Alias", "the host language reserves this word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = test::FreshFolder("generate_names");
    const CommandRun run = RunCommandLineCapture(
        {"generate", test::DataPath("generate/orders.wsdl"), "--name", c.name, "--out", folder.string(), "--quiet"});
    // A rejected name is a usage error, not a failed generation.
    EXPECT_EQ(run.status, c.problem.empty() ? kExitDone : kExitUsage) << run.err;
    // The rejected name is passed through TerminalText before it is printed, so an escape sequence
    // in it appears as text.
    EXPECT_EQ(run.err, c.problem.empty() ? "" : "kxwsdl: --name '" + TerminalText(c.name) + "': " + c.problem + "\n");
    if (c.problem.empty()) {
      EXPECT_TRUE(std::filesystem::exists(folder / (c.name + ".srx")));
    } else {
      // A rejected name stops the run before the output folder is created.
      EXPECT_FALSE(std::filesystem::exists(folder));
    }
    std::filesystem::remove_all(folder);
  }
}

TEST(GenerateOptionsTest, TheDefaultNameHasThePortWhenTheServiceHasSeveral) {
  struct Case {
    std::vector<std::string> ports;
    std::optional<std::string> port;
    std::string file;
  };
  const Case cases[] = {
      {{"P"}, std::nullopt, "Svc.srx"},
      {{"P"}, "P", "Svc.srx"},
      {{"Soap", "Soap.Alt"}, std::nullopt, "Svc_Soap.srx"},
      {{"Soap", "Soap.Alt"}, "Soap.Alt", "Svc_Soap_Alt.srx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path folder = test::FreshFolder("generate_default_name");
    GenerateOptions options;
    options.location = WriteDescription("ports.wsdl", Description("", {kPing}, c.ports));
    options.port = c.port;
    options.outputDirectory = folder.string();
    const CommandRun run = Generate(options);
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // Two lines: the path written, then the proxy name (the file name without ".srx") and the
    // port, which is the first port of the service when none is given; ping uses no structure, so
    // the count is 0.
    EXPECT_EQ(run.out, "wrote " + (folder / c.file).string() + "\n" + "proxy " + c.file.substr(0, c.file.size() - 4) +
                           " for port Svc/" + c.port.value_or(c.ports.front()) + ", 0 structure source(s)\n");
    std::filesystem::remove_all(folder);
  }
}

TEST(GenerateOptionsTest, QuietTellsOnlyErrors) {
  const std::filesystem::path folder = test::FreshFolder("generate_quiet");
  GenerateOptions options;
  options.location = test::DataPath("generate/orders.wsdl");
  options.outputDirectory = folder.string();
  options.quiet = true;
  // Success prints nothing at all, yet the file is still written.
  EXPECT_EQ(Generate(options), (CommandRun{kExitDone, "", ""}));
  EXPECT_TRUE(std::filesystem::exists(folder / "OrderService.srx"));
  // The same options with a document that cannot be read: the error still reaches err.
  options.location = test::DataPath("loading/missing.wsdl");
  const CommandRun failed = Generate(options);
  EXPECT_EQ(failed.status, kExitFailed);
  EXPECT_NE(failed.err.find("cannot be read"), std::string::npos) << failed.err;
  std::filesystem::remove_all(folder);
}

TEST(GenerateOptionsTest, LineEndsWidenOnceToCrLf) {
  struct Case {
    std::u16string text;
    std::vector<std::size_t> cuts;  // where the text comes in pieces
    std::u16string expected;
  };
  const Case cases[] = {
      {u"a\nb\n", {}, u"a\r\nb\r\n"},       {u"a\r\nb\n\n", {}, u"a\r\nb\r\n\r\n"}, {u"a\r\nb", {2}, u"a\r\nb"},
      {u"\n\r\r\n", {1, 3}, u"\r\n\r\r\n"}, {u"no line end", {}, u"no line end"},
  };
  for (const Case& c : cases) {
    std::u16string converted;
    // 0 means there is no previous character; AppendWithCrLf keeps the last character of each
    // piece here, for the next piece.
    char16_t last = 0;
    std::size_t from = 0;
    // Splits the text at each cut and appends the pieces one by one, as text arrives in parts.
    for (const std::size_t cut : c.cuts) {
      AppendWithCrLf(converted, std::u16string_view(c.text).substr(from, cut - from), last);
      from = cut;
    }
    // "a\r\nb" cut at 2 gives "a\r" and "\nb": last is '\r' when "\nb" arrives, so that LF is not
    // widened again, and the text stays as it was.
    AppendWithCrLf(converted, std::u16string_view(c.text).substr(from), last);
    EXPECT_EQ(converted, c.expected);
  }
}

// Every LF of the files and of the stream becomes CR LF, as a unit of the encoding.
std::string WithCrLf(const std::string& bytes, FileEncoding encoding) {
  // In UTF-16LE an LF is the unit 0A 00 and CR LF is 0D 00 0A 00.
  const std::string lf = encoding == FileEncoding::Utf8 ? std::string("\n") : std::string("\n\0", 2);
  const std::string crlf = encoding == FileEncoding::Utf8 ? std::string("\r\n") : std::string("\r\0\n\0", 4);
  std::string widened;
  for (std::size_t at = 0; at < bytes.size();) {
    // In UTF-16LE a unit starts only at an even offset, so a 0A 00 pair that straddles two units
    // is not taken for a line end.
    const bool unit = encoding == FileEncoding::Utf8 || at % 2 == 0;
    if (unit && bytes.compare(at, lf.size(), lf) == 0) {
      widened += crlf;
      at += lf.size();
    } else {
      widened += bytes[at++];
    }
  }
  return widened;
}

TEST(GenerateOptionsTest, CrLfWidensEveryLineEndOfFilesAndStream) {
  for (const FileEncoding encoding : {FileEncoding::Utf8, FileEncoding::Utf16Le}) {
    SCOPED_TRACE(encoding == FileEncoding::Utf8 ? "utf-8" : "utf-16le");
    GenerateOptions options = StreamOptions(test::DataPath("generate/orders.wsdl"));
    options.encoding = encoding;
    const CommandRun plain = Generate(options);
    ASSERT_EQ(plain.status, kExitDone) << plain.err;
    options.crlf = true;
    const CommandRun widened = Generate(options);
    ASSERT_EQ(widened.status, kExitDone) << widened.err;
    EXPECT_EQ(widened.out, WithCrLf(plain.out, encoding));
    // Strictly longer, so the output held at least one line end to widen.
    EXPECT_GT(widened.out.size(), plain.out.size());

    std::map<bool, std::string> proxies;
    for (const bool crlf : {false, true}) {
      const std::filesystem::path folder = test::FreshFolder("generate_crlf");
      GenerateOptions files = options;
      files.toStandardOutput = false;
      files.crlf = crlf;
      files.outputDirectory = folder.string();
      ASSERT_EQ(Generate(files).status, kExitDone);
      // The proxy and one structure file together, so both kinds of file are checked.
      proxies[crlf] = ReadBinary(folder / "OrderService.srx") + ReadBinary(folder / "tns__Item.srs");
      std::filesystem::remove_all(folder);
    }
    // The files are widened just as the stream is.
    EXPECT_EQ(proxies[true], WithCrLf(proxies[false], encoding));
  }
}

}  // namespace
}  // namespace kx::cli
