// How kxwsdl tells a failed load: the first line of standard error and the JSON error
// object for a syntax error, a fault that loading drops and one that passes, in the
// document given and in one it imports.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "command_line.h"
#include "command_run.h"
#include "exit_status.h"
#include "terminal_text.h"

namespace kx::cli {
namespace {

using test::CommandRun;

constexpr char kHead[] = "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' targetNamespace='urn:d'>\n";

// Standard input is empty. The status and both output streams are returned as captured.
CommandRun RunKxwsdl(const std::vector<std::string>& arguments) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The size check comes first so that the subtraction cannot wrap around in size_t.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// All documents share one folder, so passes.wsdl and drops.wsdl can be imported by a relative
// location. main.wsdl is rewritten for each case.
TEST(LoadErrorTest, NamesTheDocumentLineColumnAndWhatWentWrong) {
  const std::filesystem::path folder = test::FreshFolder("load_errors");
  std::filesystem::create_directories(folder);
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return (folder / name).string();
  };
  write("passes.wsdl", std::string(kHead) + "  <service/>\n</definitions>\n");
  write("drops.wsdl", std::string(kHead) +
                          "  <portType name='P'>\n    <operation name='o'><input/></operation>\n  </portType>\n"
                          "</definitions>\n");
  struct Case {
    const char* description;
    std::string main;     // the text of the document given
    std::string failing;  // the name of the document that failed
    const char* kind;
    // The message after the failing document's location.
    std::string message;
    // ordered_json lets a case expect either a number or null; syntax errors carry no code.
    nlohmann::ordered_json line;
    nlohmann::ordered_json column;
    nlohmann::ordered_json code;
  };
  const Case cases[] = {
      {"mismatched end tag", std::string(kHead) + "  <message name='m'>\n</definitions>\n", "main.wsdl", "syntax",
       ": line 3, column 1: not well-formed XML: end tag 'definitions' does not match start tag 'message' opened at "
       "line 2",
       3, 1, nullptr},
      {"attribute value without quotes", "<definitions name='x' targetNamespace=urn:x>\n</definitions>\n", "main.wsdl",
       "syntax", ": line 1, column 39: not well-formed XML: expected an attribute value in quotes after '='", 1, 39,
       nullptr},
      {"a fault that loading drops",
       std::string(kHead) + "  <portType name='P'>\n    <operation name='o'><input/></operation>\n  </portType>\n"
                            "</definitions>\n",
       "main.wsdl", "fault",
       ": line 3, element 'input': WSDL Schema Error: Required attribute 'message' missing on element: 'input'", 3, 25,
       "WSDL Schema Error"},
      {"a dropped fault with a name that does not resolve",
       std::string(kHead) + "  <message name='m'>\n   <part name='p' element='q:E'/>\n  </message>\n</definitions>\n",
       "main.wsdl", "fault",
       ": line 3, element 'part': WSDL Schema Error: Unresolvable namespace for attribute 'element' on element: "
       "'message' (name 'q:E': namespace prefix 'q' is not declared)",
       3, 4, "WSDL Schema Error"},
      {"a fault that passes",
       std::string(kHead) + "\n  <wsdl:service xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/'/>\n</definitions>\n",
       "main.wsdl", "fault",
       ": line 3, element 'wsdl:service': WSDL Schema Error: Required attribute 'name' missing on element: 'service'.",
       3, 3, "WSDL Schema Error"},
      {"a fault that passes out of an imported document",
       std::string(kHead) + "  <import namespace='urn:d' location='passes.wsdl'/>\n</definitions>\n", "passes.wsdl",
       "fault",
       ": line 2, element 'service': WSDL Schema Error: Required attribute 'name' missing on element: 'service'.", 2, 3,
       "WSDL Schema Error"},
      {"an imported document whose fault loading drops",
       std::string(kHead) + "\n\n  <import namespace='urn:d' location='drops.wsdl'/>\n</definitions>\n", "main.wsdl",
       "fault",
       ": line 4, element 'import': WSDL Schema Error: Unable to process document referenced in 'import' element.", 4,
       3, "WSDL Schema Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string main = write("main.wsdl", c.main);
    const CommandRun run = RunKxwsdl({"inspect", main, "--json"});
    EXPECT_EQ(run.status, kExitFailed);
    const auto report = nlohmann::ordered_json::parse(run.out);
    ASSERT_TRUE(report.contains("error")) << run.out;
    const auto& error = report["error"];
    EXPECT_EQ(error["kind"], c.kind);
    const std::string document = error["document"].get<std::string>();
    // Only the end of the name is checked, because the document is named by the whole path the
    // command was given.
    EXPECT_TRUE(EndsWith(document, c.failing)) << document;
    const std::string message = error["message"].get<std::string>();
    // Only the start of the message is compared, since more text may follow.
    EXPECT_EQ(message.substr(0, document.size() + c.message.size()), document + c.message);
    EXPECT_EQ(error["line"], c.line);
    EXPECT_EQ(error["column"], c.column);
    EXPECT_EQ(error["code"], c.code);
    // Standard error's first line is the same text after "kxwsdl: ", passed through TerminalText.
    EXPECT_EQ(FirstLine(run.err), "kxwsdl: " + TerminalText(document + c.message));
  }

  // The document that failed behind a passing fault is told on the next line, with its
  // own place.
  write("main.wsdl", std::string(kHead) + "  <import namespace='urn:d' location='drops.wsdl'/>\n</definitions>\n");
  // Runs without --json, so the referenced document shows up only on standard error.
  const CommandRun run = RunKxwsdl({"inspect", (folder / "main.wsdl").string()});
  // If standard error has no newline, npos + 1 wraps to 0 and second becomes the whole text, which
  // then fails the prefix check.
  const std::string second = run.err.substr(run.err.find('\n') + 1);
  const std::string drops =
      "drops.wsdl: line 3, element 'input': WSDL Schema Error: Required attribute 'message' "
      "missing on element: 'input'\n";
  // rfind with position 0 tests whether second starts with the prefix.
  EXPECT_TRUE(second.rfind("  referenced document: ", 0) == 0) << run.err;
  EXPECT_TRUE(EndsWith(second, drops)) << run.err;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kx::cli
