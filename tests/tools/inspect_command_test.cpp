// `kxwsdl inspect` in-process: what it lists for a known description, and how it tells
// the ways a description can fail to load.
#include "inspect_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_run.h"
#include "terminal_text.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::Capture;
using test::CommandRun;

// Runs the inspect command in-process through Capture and returns its exit status together with
// everything it wrote on standard output and standard error.
CommandRun Inspect(InspectOptions options) {
  return Capture([&](std::ostream& out, std::ostream& err) { return RunInspect(options, out, err); });
}

// Options for a JSON report of one location, with service and port left at their defaults so the
// command picks the port itself.
InspectOptions Json(const std::string& path) {
  InspectOptions options;
  options.location = path;
  options.json = true;
  return options;
}

TEST(InspectCommandTest, PlainPathsBecomeFileLocations) {
  // A relative path is shown and read as the absolute location it stands for.
  const std::string relative = LocationOf("dir/a.wsdl");
  ASSERT_EQ(relative.rfind("file://", 0), 0u);
  EXPECT_EQ(std::filesystem::path(relative.substr(7)), std::filesystem::current_path() / "dir" / "a.wsdl");
  EXPECT_EQ(LocationOf("/abs/a.wsdl"), "file:///abs/a.wsdl");
  EXPECT_EQ(LocationOf("http://h/a?wsdl"), "http://h/a?wsdl");
  EXPECT_EQ(LocationOf("file:///x.wsdl"), "file:///x.wsdl");
}

// A file that cannot be read is explained in the system's words, with the location it
// was read at.
// The action without the quotes the binding keeps around it: null when absent, "" when
// empty, in JSON and in text.
TEST(InspectCommandTest, TheSoapActionIsShownWithoutItsQuotes) {
  // The folder is created before the fixture is written, because the ofstream below makes no
  // folders and would quietly fail.
  const std::filesystem::path folder = test::FreshFolder("soap_actions");
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "actions.wsdl").string();
  // The three operations cover the three states of soapAction the binding can hold: a value, an
  // empty attribute, and no attribute at all.
  std::ofstream(file, std::ios::binary) << R"(<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"
    xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:tns="urn:a" targetNamespace="urn:a">
  <message name="M"/>
  <portType name="P">
    <operation name="Given"><input message="tns:M"/><output message="tns:M"/></operation>
    <operation name="Empty"><input message="tns:M"/><output message="tns:M"/></operation>
    <operation name="Absent"><input message="tns:M"/><output message="tns:M"/></operation>
  </portType>
  <binding name="B" type="tns:P">
    <soap:binding style="document" transport="http://schemas.xmlsoap.org/soap/http"/>
    <operation name="Given"><soap:operation soapAction="urn:a#Given"/></operation>
    <operation name="Empty"><soap:operation soapAction=""/></operation>
    <operation name="Absent"><soap:operation/></operation>
  </binding>
  <service name="S"><port name="Port" binding="tns:B"><soap:address location="http://h/"/></port></service>
</definitions>)";
  InspectOptions options;
  options.location = file;
  const CommandRun text = Inspect(options);
  ASSERT_EQ(text.status, 0) << text.err;
  // In text a value is shown bare, an empty action as a pair of quotes and a missing one as
  // "(none)"; each is followed by two spaces and the style field.
  EXPECT_NE(text.out.find("    soapAction urn:a#Given  style"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("    soapAction \"\"  style"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("    soapAction (none)  style"), std::string::npos) << text.out;
  // The JSON report is read back into a map from operation name to its soapAction value, so the
  // checks do not depend on the order of operations.
  const auto report = nlohmann::json::parse(Inspect(Json(file)).out);
  std::map<std::string, nlohmann::json> actions;
  for (const auto& operation : report["operations"]) actions[operation["name"]] = operation["soapAction"];
  EXPECT_EQ(actions["Given"], "urn:a#Given");
  EXPECT_EQ(actions["Empty"], "");
  // A missing action must come out as JSON null, kept apart from the empty string of the "Empty"
  // operation.
  EXPECT_TRUE(actions["Absent"].is_null());
  std::filesystem::remove_all(folder);
}

// A well-formed document that is no description is refused, naming its root element;
// WSDL 2.0 is recognised by its namespace.
TEST(InspectCommandTest, ADocumentThatIsNoDescriptionIsRefusedNamingItsRoot) {
  // Each foreign root is written to a file of its own and inspected both as text and as JSON; both
  // modes must give the same status and the same line on standard error.
  const std::filesystem::path folder = test::FreshFolder("foreign_roots");
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    const char* text;
    int status;
    const char* message;  // after "kxwsdl: file://<path>: "
  } cases[] = {
      {"wsdl20.wsdl", R"(<description xmlns="http://www.w3.org/ns/wsdl"/>)", 1,
       "a WSDL 2.0 description (root element 'description' in http://www.w3.org/ns/wsdl): only WSDL 1.1 "
       "descriptions are read"},
      {"page.wsdl", "<html><body/></html>", 1,
       "not a WSDL 1.1 description or XML Schema: the root element is 'html' (no namespace)"},
      {"near.wsdl", R"(<definitions xmlns="http://schemas.xmlsoap.org/wsdl"/>)", 1,
       "not a WSDL 1.1 description or XML Schema: the root element is 'definitions' in "
       "http://schemas.xmlsoap.org/wsdl"},
      {"schema.xsd", R"(<schema xmlns="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:s"/>)", 0, ""},
  };
  // The schema case expects status 0, so a bare XML Schema is accepted as input; the other three
  // must fail with the full message checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (folder / c.name).string();
    std::ofstream(file, std::ios::binary) << c.text;
    for (const bool json : {false, true}) {
      InspectOptions options;
      options.location = file;
      options.json = json;
      const CommandRun run = Inspect(options);
      EXPECT_EQ(run.status, c.status);
      // The expected location goes through TerminalText, as the tool's own output does, so a
      // temporary path holding unusual characters still matches.
      if (c.status != 0) EXPECT_EQ(run.err, "kxwsdl: " + cli::TerminalText("file://" + file) + ": " + c.message + "\n");
    }
  }
  std::filesystem::remove_all(folder);
}

// With --json a failure is also one JSON object on standard output, its keys in a fixed
// order.
TEST(InspectCommandTest, AFailureIsAJsonObjectToo) {
  // Every failing case writes its report to standard output, so the JSON can be parsed even when
  // the status is 1.
  const std::filesystem::path folder = test::FreshFolder("json_failures");
  std::filesystem::create_directories(folder);
  const std::string broken = (folder / "broken.wsdl").string();
  std::ofstream(broken, std::ios::binary) << "<definitions>\n<a>\n</b>";
  const struct {
    std::string path;
    std::optional<std::string> port;
    const char* kind;
    // The line is held as ordered_json so that one field can hold either the number 3 or nullptr,
    // which stands for a JSON null when the failure has no position.
    nlohmann::ordered_json line;
  } cases[] = {
      {broken, std::nullopt, "syntax", 3},
      {(folder / "missing.wsdl").string(), std::nullopt, "unreadable", nullptr},
      {test::DataPath("inspect/two_services.wsdl"), "Nope", "no-port", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The "no-port" case asks for port "Nope" on a description that has no such port, so loading
    // succeeds and only the port choice fails.
    InspectOptions options = Json(c.path);
    options.port = c.port;
    const CommandRun run = Inspect(options);
    EXPECT_EQ(run.status, 1);
    // ordered_json keeps keys in the order the tool wrote them, which the key-order check below
    // needs; plain json would sort them.
    const auto report = nlohmann::ordered_json::parse(run.out);
    ASSERT_TRUE(report.contains("error")) << run.out;
    const auto& error = report["error"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : error.items()) keys.push_back(key);
    // All six keys are present for every kind of failure, even where some are null, like "line"
    // for an unreadable file.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "message", "document", "line", "column", "code"}));
    EXPECT_EQ(error["kind"], c.kind);
    EXPECT_EQ(error["line"], c.line);
    // Standard error carries the same message as the JSON object, escaped with TerminalText and
    // framed by the "kxwsdl: " prefix and a newline.
    EXPECT_EQ("kxwsdl: " + cli::TerminalText(error["message"].get<std::string>()) + "\n", run.err);
  }
  std::filesystem::remove_all(folder);
}

// Each path fails for a different reason: a missing file, a folder named like a description, and a
// file inside a folder that does not exist.
TEST(InspectCommandTest, AnUnreadableFileIsExplainedWithTheSystemsReason) {
  const std::filesystem::path folder = test::FreshFolder("unreadable_inputs");
  // One call creates both the test folder and a directory named "a-folder.wsdl", which is the case
  // where reading fails because the path is a directory.
  std::filesystem::create_directories(folder / "a-folder.wsdl");
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {folder / "missing.wsdl", "No such file or directory"},
      {folder / "a-folder.wsdl", "Is a directory"},
      {folder / "missing-folder" / "x.wsdl", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    InspectOptions options;
    options.location = c.path.string();
    const CommandRun run = Inspect(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "kxwsdl: " + cli::TerminalText("file://" + c.path.string()) + ": cannot be read (" + c.reason + ")\n");
  }
  std::filesystem::remove_all(folder);
}

// In two_services.wsdl the first service lists A12 (SOAP 1.2) before B11 (SOAP 1.1), so the port
// chosen is B11 and the operations come from its binding.
TEST(InspectCommandTest, ListsServicesPortsAndTheOperationsOfTheFirstSoap11Port) {
  const CommandRun run = Inspect(Json(test::DataPath("inspect/two_services.wsdl")));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["targetNamespace"], "urn:inspect");
  ASSERT_EQ(report["services"].size(), 2u);
  EXPECT_EQ(report["services"][0]["name"], "AService");
  const auto& ports = report["services"][0]["ports"];
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0]["name"], "A12");
  EXPECT_EQ(ports[0]["soapVersion"], "1.2");
  EXPECT_EQ(ports[1]["name"], "B11");
  EXPECT_EQ(ports[1]["soapVersion"], "1.1");
  EXPECT_EQ(ports[1]["address"], "http://h:81/a");
  EXPECT_EQ(ports[1]["binding"], "AB");
  // The default port is the first SOAP 1.1 port of the first service.
  EXPECT_EQ(report["port"], "B11");
  ASSERT_EQ(report["operations"].size(), 2u);
  const auto& add = report["operations"][0];
  EXPECT_EQ(add["name"], "Add");
  EXPECT_EQ(add["soapAction"], "urn:inspect#Add");
  EXPECT_EQ(add["style"], "rpc");
  ASSERT_EQ(add["input"].size(), 2u);
  // parameterOrder puts b before a.
  EXPECT_EQ(add["input"][0]["name"], "b");
  EXPECT_EQ(add["input"][0]["type"], "int");
  EXPECT_EQ(add["input"][0]["typeNamespace"], "http://www.w3.org/2001/XMLSchema");
  EXPECT_EQ(add["input"][1]["name"], "a");
  // The single output part is also reported as returnType; its type is long.
  ASSERT_EQ(add["output"].size(), 1u);
  EXPECT_EQ(add["returnType"]["type"], "long");
  EXPECT_EQ(report["operations"][1]["name"], "Ping");
}

// Naming only ZService selects that service's SOAP 1.1 port Z11; adding a port name that does not
// exist fails, and the message lists every service/port pair with its SOAP version.
TEST(InspectCommandTest, ServiceAndPortCanBeChosen) {
  InspectOptions options = Json(test::DataPath("inspect/two_services.wsdl"));
  options.service = "ZService";
  const CommandRun run = Inspect(options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["port"], "Z11");
  options.port = "Nope";
  const CommandRun missing = Inspect(options);
  EXPECT_EQ(missing.status, 1);
  // The ports that do exist are listed, with their kinds.
  EXPECT_EQ(missing.err,
            "kxwsdl: no such service or port (service ZService) (port Nope); the description's ports: "
            "AService/A12 (SOAP 1.2), AService/B11 (SOAP 1.1), ZService/Z11 (SOAP 1.1)\n");
}

// Each case checks status 1, a piece of standard error, and an empty standard output, since text
// mode writes nothing to standard output on failure.
TEST(InspectCommandTest, TellsWhyADescriptionCannotBeRead) {
  struct Case {
    const char* description;
    std::string location;
    std::string expected;  // a piece of the explanation
  };
  const Case cases[] = {
      {"not well-formed", test::DataPath("loading/syntax_error.wsdl"),
       "syntax_error.wsdl: line 4, column 1: not well-formed XML: end tag 'definitions' does not match start tag "
       "'message' opened at line 3"},
      {"missing file", test::DataPath("loading/missing.wsdl"), "missing.wsdl: cannot be read"},
      {"unknown scheme", "gopher://h/x", "not an http://, https:// or file:// location"},
      {"fault that passes", test::DataPath("script/unnamed_service.wsdl"),
       "WSDL Schema Error: Required attribute 'name' missing on element: 'service'."},
      {"fault that loading drops", test::DataPath("inspect/dropped_fault.wsdl"),
       "WSDL Schema Error: Required attribute 'message' missing on element: 'input'"},
      {"referenced document", test::DataPath("references/imports_broken.wsdl"),
       "referenced document: file://" + test::DataPath("references/broken.wsdl") + ": line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    InspectOptions options;
    options.location = c.location;
    const CommandRun run = Inspect(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

// Text mode lists each input part as its name and prefixed type followed by a semicolon, in
// parameterOrder, so b comes before a.
TEST(InspectCommandTest, TextReportNamesEveryOperation) {
  InspectOptions options;
  options.location = test::DataPath("inspect/two_services.wsdl");
  const CommandRun run = Inspect(options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("target namespace: urn:inspect"), std::string::npos);
  EXPECT_NE(run.out.find("operation Add"), std::string::npos);
  EXPECT_NE(run.out.find("operation Ping"), std::string::npos);
  EXPECT_NE(run.out.find("input: b xsd:int; a xsd:int;"), std::string::npos) << run.out;
}

// A description whose names, addresses and SOAP action carry terminal controls, written
// as character references: ESC sequences, BEL, BS, CR and LF, TAB, DEL, C1 controls, the
// Unicode separators and bidi controls.
constexpr const char* kControlsDescription = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"
             xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
             xmlns:xsd="http://www.w3.org/2001/XMLSchema"
             xmlns:tns="urn:esc&#27;]0;title&#7;" targetNamespace="urn:esc&#27;]0;title&#7;">
  <types>
    <xsd:schema targetNamespace="urn:esc&#27;]0;title&#7;">
      <xsd:complexType name="T&#x85;&#x202E;x">
        <xsd:sequence><xsd:element name="a" type="xsd:string"/></xsd:sequence>
      </xsd:complexType>
    </xsd:schema>
  </types>
  <message name="In&#13;"><part name="p&#10;forged line" type="tns:T&#x85;&#x202E;x"/><part name="q&#x2028;" type="xsd:int"/></message>
  <message name="Out"><part name="r&#9;" type="xsd:string"/></message>
  <portType name="PT">
    <operation name="Op&#27;[2J"><input message="tns:In&#13;"/><output message="tns:Out"/></operation>
  </portType>
  <binding name="B&#x2066;" type="tns:PT">
    <soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http&#8;"/>
    <operation name="Op&#27;[2J">
      <soap:operation soapAction="urn:act&#13;&#10;kxwsdl: forged"/>
      <input><soap:body use="encoded" namespace="urn:ns&#127;" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></input>
      <output><soap:body use="encoded" namespace="urn:ns" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></output>
    </operation>
  </binding>
  <service name="Svc&#27;[31m">
    <port name="Port&#x9B;1m" binding="tns:B&#x2066;"><soap:address location="http://h/&#13;&#10;  port forged&#x2029;"/></port>
  </service>
</definitions>
)xml";

// Writes the text into a fixed folder under the system temp directory and returns its path; an
// existing folder is reused and an existing file of the same name is overwritten.
std::string WriteFixture(const std::string& name, const std::string& text) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_inspect_fixtures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Where the text holds a control character, a C1 control in UTF-8, or one of the
// separators and bidi controls; npos when it holds none. '\n' is allowed: the tool
// writes it to end its own lines.
std::size_t FindTerminalControl(const std::string& text) {
  // Finds the first byte where a terminal control starts, checking one byte or a short UTF-8
  // sequence at each position.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Past the end, byte() returns 0, so the look-ahead below never reads outside the string and
    // never matches a continuation byte.
    const auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0; };
    // C0 controls other than the line feed, plus DEL (0x7F).
    if ((byte(i) < 0x20 && text[i] != '\n') || byte(i) == 0x7F) return i;
    // C1 controls U+0080 to U+009F, which UTF-8 encodes as C2 80 to C2 9F; for example, U+009B
    // becomes C2 9B.
    if (byte(i) == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) return i;
    // U+2028 to U+202E are the line and paragraph separators and the bidi embeddings and
    // overrides; for example, U+202E is E2 80 AE.
    if (byte(i) == 0xE2 && byte(i + 1) == 0x80 && byte(i + 2) >= 0xA8 && byte(i + 2) <= 0xAE) return i;
    // U+2066 to U+2069 are the bidi isolates, encoded as E2 81 A6 to E2 81 A9.
    if (byte(i) == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) >= 0xA6 && byte(i + 2) <= 0xA9) return i;
  }
  return std::string::npos;
}

TEST(InspectCommandTest, TextReportEscapesTerminalControlsFromTheDocument) {
  InspectOptions options;
  options.location = WriteFixture("controls.wsdl", kControlsDescription);
  const CommandRun run = Inspect(options);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t control = FindTerminalControl(run.out);
  EXPECT_EQ(control, std::string::npos) << "at " << control << " of:\n" << run.out;
  // Pieces that start with a newline also check that the item begins its own line, so no escaped
  // CR or LF can make a forged line.
  const char* shown[] = {
      "target namespace: urn:esc\\x1b]0;title\\x07\n",
      "\n  Svc\\x1b[31m\n",
      "    port Port\\u009b1m  SOAP 1.1  binding tns:B\\u2066  address "
      "http://h/\\r\\n  port forged\\u2029\n",
      "transport http://schemas.xmlsoap.org/soap/http\\x08\n",
      "  operation Op\\x1b[2J\n",
      "    soapAction urn:act\\r\\nkxwsdl: forged",
      "namespace urn:ns\\x7f\n",
      "    input: p\\nforged line tns:T\\u0085\\u202ex; q\\u2028 xsd:int;\n",
      "    output: r\\t xsd:string;\n",
  };
  for (const char* piece : shown) EXPECT_NE(run.out.find(piece), std::string::npos) << piece << "\nin:\n" << run.out;
  // One line per thing the tool lists, none forged by the document.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 10) << run.out;
}

// The JSON report keeps the document's texts unescaped: after parsing, each control character
// reads back exactly as the document held it.
TEST(InspectCommandTest, JsonReportKeepsTheTextsExact) {
  const CommandRun run = Inspect(Json(WriteFixture("controls_json.wsdl", kControlsDescription)));
  ASSERT_EQ(run.status, 0) << run.err;
  // JSON escapes the C0 controls; the texts read back exact.
  EXPECT_TRUE(std::none_of(run.out.begin(), run.out.end(), [](char c) { return c >= 0 && c < 0x20 && c != '\n'; }));
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["services"][0]["name"], "Svc\x1b[31m");
  EXPECT_EQ(report["services"][0]["ports"][0]["address"], "http://h/\r\n  port forged\xE2\x80\xA9");
  EXPECT_EQ(report["operations"][0]["soapAction"], "urn:act\r\nkxwsdl: forged");
  // The type name T, U+0085, U+202E, x in UTF-8: C2 85 for the C1 control, then E2 80 AE.
  EXPECT_EQ(report["operations"][0]["input"][0]["type"], "T\xC2\x85\xE2\x80\xAEx");
}

// The failing import's location comes from the document, so the load error on standard error must
// escape it in the same way as the text report.
TEST(InspectCommandTest, LoadErrorsEscapeTextsFromTheDocument) {
  // A referenced document whose location carries controls, and which does not exist.
  const std::string referrer = WriteFixture("imports_controls.wsdl", R"(<?xml version="1.0"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" targetNamespace="urn:x">
  <import namespace="urn:y" location="missing&#27;[2J&#13;&#10;kxwsdl: forged&#x202E;.wsdl"/>
</definitions>
)");
  InspectOptions options;
  options.location = referrer;
  const CommandRun run = Inspect(options);
  EXPECT_EQ(run.status, 1);
  // The location is shown as the document wrote it, relative, with ESC, CR, LF and U+202E escaped.
  EXPECT_NE(run.err.find("missing\\x1b[2J\\r\\nkxwsdl: forged\\u202e.wsdl"), std::string::npos) << run.err;
  EXPECT_EQ(FindTerminalControl(run.err), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kx::cli
