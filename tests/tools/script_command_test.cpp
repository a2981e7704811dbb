// The script protocol of `kxwsdl script`, driven in-process: argument escapes and UTF-8,
// the JSON escaping of answers, which outputs are printed, skipped lines, and malformed
// lines that are reported while the script goes on.
#include "script_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "component/wsdl_client.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

// Holds the script's exit status and everything it wrote.
struct ScriptRun {
  int status;
  std::string output;
};

// RunScript is called with no component. These tests show it has a working one, since GetUserAgent
// answers with a value.
ScriptRun RunText(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  const int status = RunScript(in, out);
  return {status, out.str()};
}

// A component built around an empty unique_ptr has no engine. Methods then answer false and write
// no outputs.
ScriptRun RunWithoutEngine(const std::string& script) {
  ZRWSDLclientobj component{std::unique_ptr<WsdlClient>()};
  std::istringstream in(script);
  std::ostringstream out;
  const int status = RunScript(in, out, component);
  return {status, out.str()};
}

// Each answer is one JSON line: the method, then result, then each written output under its
// declared parameter name. GetServiceList is false because no document has been loaded.
TEST(ScriptCommandTest, PrintsFlagAndOutputsUnderTheirParameterNames) {
  const ScriptRun run = RunText(
      "GetUserAgent\n"
      "SetHTTPTimeout\t-1\n"
      "GetSOAPAddress\n"
      "GetServiceList\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "{\"method\":\"GetUserAgent\",\"result\":true,\"bstrUserAgent\":\"KX Proxy generator for WSDL\"}\n"
            "{\"method\":\"SetHTTPTimeout\",\"result\":true}\n"
            "{\"method\":\"GetSOAPAddress\",\"result\":true,\"bstrHost\":\"\",\"bstrURI\":\"\",\"nPortNbr\":0}\n"
            "{\"method\":\"GetServiceList\",\"result\":false}\n");
}

// The user agent comes back as it was set, so it shows how arguments are read and how
// answers are written.
TEST(ScriptCommandTest, ArgumentsAreDecodedAndAnswersEscapedUnitByUnit) {
  struct Case {
    const char* description;
    std::string argument;
    std::string answer;
  };
  const Case cases[] = {
      {"plain ASCII", "Probe 1.0", "Probe 1.0"},
      {"control escapes", "a\\tb\\nc\\rd", "a\\u0009b\\u000ac\\u000dd"},
      {"backslash and quote", "\\\\ \"q\"", "\\u005c \\u0022q\\u0022"},
      {"unit escape in either case", "\\u00E9\\u00e9", "\\u00e9\\u00e9"},
      {"two-byte UTF-8", "caf\xC3\xA9", "caf\\u00e9"},
      {"three-byte UTF-8", "\xE2\x82\xAC", "\\u20ac"},
      {"four-byte UTF-8 becomes a surrogate pair", "\xF0\x9F\x98\x80", "\\ud83d\\ude00"},
      {"surrogates given as escapes", "\\uD83D\\uDE00", "\\ud83d\\ude00"},
      {"DEL and other controls", "\x7F\x01", "\\u007f\\u0001"},
      {"a zero unit ends the BSTR", "ab\\u0000cd", "ab"},
      {"empty argument", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // The agent set on the first line is still there when the second line reads it, so state
    // carries over between script lines.
    const ScriptRun run = RunText("SetUserAgent\t" + c.argument + "\nGetUserAgent\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "{\"method\":\"SetUserAgent\",\"result\":true}\n"
              "{\"method\":\"GetUserAgent\",\"result\":true,\"bstrUserAgent\":\"" +
                  c.answer + "\"}\n");
  }
}

// A bad line is reported with its line number and sets the status to 1, but the script still runs
// the following line. Fields count from 1, with the method name as field 1. Integer errors name
// the parameter. Out parameters are never given, so they do not count toward the argument total.
TEST(ScriptCommandTest, MalformedLinesAreReportedAndTheScriptGoesOn) {
  struct Case {
    const char* description;
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"unknown method", "NoSuchMethod", "unknown method: NoSuchMethod"},
      {"method names are case-sensitive", "getuseragent", "unknown method: getuseragent"},
      {"too many arguments", "GetUserAgent\tx", "GetUserAgent takes 0 arguments, got 1"},
      {"too few arguments", "ReadServiceDesc\tS", "ReadServiceDesc takes 2 arguments, got 1"},
      {"out parameters are not given", "GetPortList\tS\tP", "GetPortList takes 1 argument, got 2"},
      {"unknown escape", "SetUserAgent\ta\\qb", "bad escape in field 2"},
      {"backslash at the end", "SetUserAgent\tab\\", "bad escape in field 2"},
      {"short unit escape", "SetUserAgent\t\\u12", "bad escape in field 2"},
      {"unit escape with a non-hex digit", "SetUserAgent\t\\u12g4", "bad escape in field 2"},
      {"invalid byte", "SetUserAgent\t\xFF", "invalid UTF-8 in field 2"},
      {"overlong form", "SetUserAgent\t\xC0\xAF", "invalid UTF-8 in field 2"},
      {"truncated sequence", "SetUserAgent\t\xE2\x82", "invalid UTF-8 in field 2"},
      {"encoded surrogate", "SetUserAgent\t\xED\xA0\x80", "invalid UTF-8 in field 2"},
      {"beyond U+10FFFF", "SetUserAgent\t\xF4\x90\x80\x80", "invalid UTF-8 in field 2"},
      {"bad escape in the method name", "Get\\x", "bad escape in field 1"},
      {"integer with text", "SetHTTPTimeout\t12ms", "nPeriod: not a decimal integer"},
      {"empty integer", "SetHTTPTimeout\t", "nPeriod: not a decimal integer"},
      {"integer with blanks", "SetHTTPTimeout\t 5", "nPeriod: not a decimal integer"},
      {"integer out of range", "SetHTTPTimeout\t2147483648", "nPeriod: not a decimal integer"},
      {"in/out integer", "GetNextInParamName\tm\t1.5", "lPosition: not a decimal integer"},
      {"unknown name shown escaped", "N\xC3\xA9", "unknown method: N\\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ScriptRun run = RunText("# first line\n" + c.line + "\nSetHTTPTimeout\t5\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "{\"line\":2,\"error\":\"" + c.error +
                              "\"}\n"
                              "{\"method\":\"SetHTTPTimeout\",\"result\":true}\n");
  }
}

// The whole 32-bit signed range is accepted, and a leading plus sign is allowed. One past the
// maximum, 2147483648, is rejected in the malformed-line test.
TEST(ScriptCommandTest, IntegersCoverTheWholeSignedRange) {
  for (const char* value : {"-2147483648", "2147483647", "+7", "0"}) {
    SCOPED_TRACE(value);
    const ScriptRun run = RunText(std::string("SetHTTPTimeout\t") + value + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "{\"method\":\"SetHTTPTimeout\",\"result\":true}\n");
  }
}

TEST(ScriptCommandTest, CommentsBlankLinesAndCarriageReturnsAreSkippedButCounted) {
  const ScriptRun run = RunText(
      "# a comment\r\n"
      "\r\n"
      "   \t \n"
      "SetUserAgent\tx\r\n"
      "\n"
      "Bogus\r\n"
      "GetUserAgent");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "{\"method\":\"SetUserAgent\",\"result\":true}\n"
            "{\"line\":6,\"error\":\"unknown method: Bogus\"}\n"
            "{\"method\":\"GetUserAgent\",\"result\":true,\"bstrUserAgent\":\"x\"}\n");
}

// An output appears only when the method wrote it. GetDescription writes bstrDescrition, even
// though empty, when its result is false.
TEST(ScriptCommandTest, OutputsAreShownOnlyWhenWritten) {
  const ScriptRun run = RunText(
      "GetNextInParamName\tm\t3\n"
      "GetFirstOutParamName\tm\n"
      "GetArrayDims\tA\turn:a\n"
      "GetDescription\tProxy\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "{\"method\":\"GetNextInParamName\",\"result\":false}\n"
            "{\"method\":\"GetFirstOutParamName\",\"result\":false}\n"
            "{\"method\":\"GetArrayDims\",\"result\":false}\n"
            "{\"method\":\"GetDescription\",\"result\":false,\"bstrDescrition\":\"\"}\n");
}

// Without an engine, even GetDescription writes nothing. GetStructDefinition answers "hr":1
// because it has no result flag.
TEST(ScriptCommandTest, WithoutEngineNothingIsWrittenAndStructDefinitionGivesSFalse) {
  const ScriptRun run = RunWithoutEngine(
      "GetSOAPAddress\n"
      "GetUserAgent\n"
      "GetDescription\tProxy\n"
      "GetStructDefinition\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "{\"method\":\"GetSOAPAddress\",\"result\":false}\n"
            "{\"method\":\"GetUserAgent\",\"result\":false}\n"
            "{\"method\":\"GetDescription\",\"result\":false}\n"
            "{\"method\":\"GetStructDefinition\",\"hr\":1}\n");
}

// The file location loads (true) while the plain path gives false, and the services of the first
// load are still listed afterwards.
TEST(ScriptCommandTest, LoadsADocumentNamedByAFileLocation) {
  const std::string location = test::FileLocation(test::DataPath("loading/minimal.wsdl"));
  const ScriptRun run = RunText("ParseFile\t" + location + "\nParseFile\t" + test::DataPath("loading/minimal.wsdl") +
                                "\nGetServiceList\n");
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.output);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "{\"method\":\"ParseFile\",\"result\":true}");
  std::getline(lines, line);
  EXPECT_EQ(line, "{\"method\":\"ParseFile\",\"result\":false}");
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("{\"method\":\"GetServiceList\",\"result\":true,\"bstrServiceList\":", 0), 0u) << line;
}

// An unreadable script file gives status 2, an empty standard output and a message on standard
// error.
TEST(ScriptCommandTest, AnUnreadableScriptFileIsReportedWithStatus2) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunScriptFile(test::DataPath("no/such/script.kxs"), out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str().rfind("kxwsdl: cannot read script ", 0), 0u) << err.str();
}

}  // namespace
}  // namespace kx::cli
