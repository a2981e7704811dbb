// `kxwsdl inspect` views: one operation (--operation), the declared types (--types), the
// array marks and header elements, type names with the description's prefixes in text,
// and JSON keys in the order docs/inspect.schema.json documents.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_line.h"
#include "command_run.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::CommandRun;
using Json = nlohmann::ordered_json;

// An rpc/encoded shop: a structure with a repeated member and an enumeration member, an
// encoded array returned, a header whose element has an anonymous type, and a schema
// whose namespace the definitions element binds no prefix to.
constexpr const char* kShop = R"xml(<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"
    xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
    xmlns:enc="http://schemas.xmlsoap.org/soap/encoding/" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/"
    xmlns:tns="urn:shop" targetNamespace="urn:shop">
  <types>
    <xsd:schema targetNamespace="urn:shop">
      <xsd:complexType name="Order"><xsd:sequence>
        <xsd:element name="id" type="xsd:int"/>
        <xsd:element name="lines" type="tns:Line" maxOccurs="unbounded"/>
        <xsd:element name="color" type="tns:Color"/>
      </xsd:sequence></xsd:complexType>
      <xsd:complexType name="Line"><xsd:sequence><xsd:element name="sku" type="xsd:string"/></xsd:sequence></xsd:complexType>
      <xsd:complexType name="ArrayOfOrder"><xsd:complexContent><xsd:restriction base="enc:Array">
        <xsd:attribute ref="enc:arrayType" wsdl:arrayType="tns:Order[]"/>
      </xsd:restriction></xsd:complexContent></xsd:complexType>
      <xsd:simpleType name="Color"><xsd:restriction base="xsd:string">
        <xsd:enumeration value="red"/><xsd:enumeration value="green"/>
      </xsd:restriction></xsd:simpleType>
      <xsd:element name="Session"><xsd:complexType><xsd:sequence>
        <xsd:element name="token" type="xsd:string"/>
      </xsd:sequence></xsd:complexType></xsd:element>
    </xsd:schema>
    <xsd:schema targetNamespace="urn:unbound" xmlns:u="urn:unbound">
      <xsd:complexType name="Note"><xsd:sequence><xsd:element name="text" type="xsd:string"/></xsd:sequence></xsd:complexType>
    </xsd:schema>
  </types>
  <message name="PlaceIn" xmlns:u="urn:unbound"><part name="order" type="tns:Order"/><part name="note" type="u:Note"/></message>
  <message name="PlaceOut"><part name="result" type="tns:ArrayOfOrder"/></message>
  <message name="SessionHeader"><part name="session" element="tns:Session"/></message>
  <message name="Empty"/>
  <portType name="ShopPort">
    <operation name="Place"><input message="tns:PlaceIn"/><output message="tns:PlaceOut"/></operation>
    <operation name="Ping"><input message="tns:Empty"/><output message="tns:Empty"/></operation>
  </portType>
  <binding name="ShopBinding" type="tns:ShopPort">
    <soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http"/>
    <operation name="Place">
      <soap:operation soapAction="urn:shop#Place"/>
      <input>
        <soap:body use="encoded" namespace="urn:shop" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/>
        <soap:header message="tns:SessionHeader" part="session" use="literal"/>
      </input>
      <output><soap:body use="encoded" namespace="urn:shop" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></output>
    </operation>
    <operation name="Ping">
      <soap:operation soapAction=""/>
      <input><soap:body use="encoded" namespace="urn:shop"/></input>
      <output><soap:body use="encoded" namespace="urn:shop"/></output>
    </operation>
  </binding>
  <service name="Shop"><port name="ShopSoap" binding="tns:ShopBinding"><soap:address location="http://h/shop"/></port></service>
</definitions>)xml";

// Writes kShop to disk once for the whole suite, and every test runs `inspect` on that one file
// through Run or RunJson. The tests share shop_ and only read the file, so their order does not
// matter.
class InspectViewsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // CTest runs the tests of this suite in parallel processes: each gets a folder of its
    // own, or one process's clean-up would take the fixture away from another.
    const std::filesystem::path folder = test::FreshFolder(
        "inspect_views_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The folder must exist before the file is written into it. An ofstream opened in a missing
    // folder fails without throwing, so the tests would only fail later, when they load the
    // document.
    std::filesystem::create_directories(folder);
    // shop_ keeps the path as text so Run can pass it as an argument, and so TearDownTestSuite can
    // find the folder again as its parent_path.
    shop_ = (folder / "shop.wsdl").string();
    // Binary mode keeps the file byte for byte equal to kShop on every platform, with no newline
    // translation. The temporary stream is flushed and closed at the end of the statement, before
    // any test opens the file.
    std::ofstream(shop_, std::ios::binary) << kShop;
  }
  // Removes the whole folder, not just the file. This relies on SetUpTestSuite having given the
  // file a folder of its own.
  static void TearDownTestSuite() { std::filesystem::remove_all(std::filesystem::path(shop_).parent_path()); }

  // Takes the arguments by value because it puts "inspect" and the document path in front of its
  // own copy. For example, {"--operation", "Place"} runs as `inspect <shop.wsdl> --operation
  // Place`. Standard input is an empty stream, so nothing can be read from it.
  static CommandRun Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"inspect", shop_});
    std::istringstream in;
    std::ostringstream out, err;
    // Standard output and standard error are captured separately, so a case can check the first
    // line of each alongside the exit status.
    const int status = RunCommandLine(arguments, in, out, err);
    return {status, out.str(), err.str()};
  }

  // Adds --json and parses whatever standard output holds. A non-zero status is reported together
  // with the error text, but the check does not stop the test: parsing still runs, because a
  // failed command also writes a JSON object.
  static Json RunJson(std::vector<std::string> arguments) {
    arguments.push_back("--json");
    const CommandRun run = Run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // Json is ordered_json, so a parsed object keeps its keys in the order the command wrote them,
    // which the key-order test depends on. Output that is not JSON makes parse throw, and the test
    // fails.
    return Json::parse(run.out);
  }

  // Static so that the static suite hooks and helpers can reach it. A non-inline static data
  // member needs the out-of-class definition given below.
  static std::string shop_;
};

std::string InspectViewsTest::shop_;

// When the text has no newline, find gives npos and substr clamps the count, so the whole text
// comes back. Empty text gives an empty line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Status 1 comes from names the description lacks; status 2 comes from a malformed command line,
// here --operation without its value. With --json, a missing operation writes an object on
// standard output and still writes the message on standard error.
TEST_F(InspectViewsTest, ArgumentsGiveTheirStatusAndFirstLines) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    // An empty expectation matches both no output and output whose first line is empty.
    const char* out;  // first line
    const char* err;  // first line
  } cases[] = {
      {{"--operation", "Place"}, 0, "target namespace: urn:shop", ""},
      {{"--types"}, 0, "target namespace: urn:shop", ""},
      {{"--operation", "Ping", "--types", "--json"}, 0, "{", ""},
      {{"--operation", "Nope"},
       1,
       "",
       "kxwsdl: no such operation (operation Nope); the operations of Shop/ShopSoap: Ping, Place"},
      {{"--operation", "Nope", "--json"},
       1,
       "{",
       "kxwsdl: no such operation (operation Nope); the operations of Shop/ShopSoap: Ping, Place"},
      // The port is looked for first, as without --operation.
      {{"--port", "Nope", "--operation", "Place"},
       1,
       "",
       "kxwsdl: no such service or port (port Nope); the description's ports: Shop/ShopSoap (SOAP 1.1)"},
      {{"--operation"}, 2, "", "--operation: 1 required TEXT missing"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // Each argument gets a trailing space, so the first case is traced as "--operation Place ".
    for (const std::string& argument : c.arguments) joined += argument + " ";
    SCOPED_TRACE(joined);
    const CommandRun run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(FirstLine(run.out), c.out);
    EXPECT_EQ(FirstLine(run.err), c.err);
  }
}

// The JSON message is the standard error text without its "kxwsdl: " prefix, and it carries a kind
// that the text lacks.
TEST_F(InspectViewsTest, AMissingOperationIsAJsonFailureToo) {
  const CommandRun run = Run({"--operation", "Nope", "--json"});
  const Json error = Json::parse(run.out)["error"];
  EXPECT_EQ(error["kind"], "no-operation");
  EXPECT_EQ(error["message"], "no such operation (operation Nope); the operations of Shop/ShopSoap: Ping, Place");
}

// The encoded array gets the [] mark both as the output part and as the return type. The header
// line gives the part, its message, its use and the element that the anonymous type is known by.
TEST_F(InspectViewsTest, TextShowsOneOperationWithPrefixedTypesAndArrayMarks) {
  const CommandRun run = Run({"--operation", "Place"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected =
      "port Shop/ShopSoap: style rpc, transport http://schemas.xmlsoap.org/soap/http\n"
      "  operation Place\n"
      "    soapAction urn:shop#Place  style rpc  use encoded  namespace urn:shop\n"
      // A namespace the definitions element binds no prefix to is written in full.
      "    input: order tns:Order; note {urn:unbound}Note;\n"
      "    output: result tns:ArrayOfOrder[];\n"
      "    returns tns:ArrayOfOrder[]\n"
      // The element of an anonymous type stands for the type it has no name for.
      "    input header session of tns:SessionHeader (literal) element tns:Session\n";
  // Asserting first keeps npos from reaching substr, where it would throw std::out_of_range.
  // Everything from the port line to the end must match exactly. The binding line comes before the
  // port line, so it is searched for in the whole output.
  ASSERT_NE(run.out.find("port Shop/"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.find("port Shop/")), expected);
  EXPECT_NE(run.out.find("binding tns:ShopBinding"), std::string::npos) << run.out;
}

// --operation Ping picks an operation whose messages use no types, yet every declared type is
// still listed. Line is listed before Order, which is not the order of declaration.
TEST_F(InspectViewsTest, TextListsTheTypesGenerationDeclares) {
  const CommandRun run = Run({"--types", "--operation", "Ping"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The element with an anonymous type is no structure of its own: generation declares
  // none for it.
  const std::string expected =
      "types:\n"
      "  structures:\n"
      "    tns:Line\n"
      "      sku xsd:string\n"
      "    tns:Order\n"
      "      id xsd:int\n"
      "      lines tns:Line[]\n"
      "      color tns:Color\n"
      "    {urn:unbound}Note\n"
      "      text xsd:string\n"
      "  arrays:\n"
      "    tns:ArrayOfOrder of tns:Order, 1 dimension\n"
      "  enumerations:\n"
      "    tns:Color (xsd:string): \"red\" \"green\"\n";
  // The same guard against npos reaching substr as in the operation test above.
  ASSERT_NE(run.out.find("types:\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.find("types:\n")), expected);
}

// JSON keeps a type's local name and its namespace in separate keys instead of writing a prefix. A
// header whose part names an element has an empty type. The structures keep the text order, so
// index 1 is Order. fault is present but null.
TEST_F(InspectViewsTest, JsonMarksArraysAndNamesHeaderElements) {
  const Json report = RunJson({"--operation", "Place", "--types"});
  const struct {
    const char* pointer;
    // A Json value lets one table expect strings, booleans, numbers, arrays and null.
    Json value;
  } cases[] = {
      {"/operations/0/name", "Place"},
      {"/operations/0/input/1/type", "Note"},
      {"/operations/0/input/1/typeNamespace", "urn:unbound"},
      {"/operations/0/input/0/array", false},
      {"/operations/0/output/0/type", "ArrayOfOrder"},
      {"/operations/0/output/0/array", true},
      {"/operations/0/returnType/array", true},
      {"/operations/0/headers/0/type", ""},
      {"/operations/0/headers/0/element", "Session"},
      {"/operations/0/headers/0/elementNamespace", "urn:shop"},
      {"/types/structures/1/name", "Order"},
      {"/types/structures/1/members/1/name", "lines"},
      {"/types/structures/1/members/1/array", true},
      {"/types/structures/2/namespace", "urn:unbound"},
      {"/types/arrays/0/itemType", "Order"},
      {"/types/arrays/0/itemTypeNamespace", "urn:shop"},
      {"/types/arrays/0/dimensions", 1},
      {"/types/enumerations/0/base", "string"},
      {"/types/enumerations/0/values", Json::array({"red", "green"})},
      {"/types/fault", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    const Json::json_pointer pointer(c.pointer);
    // contains is checked first so that at() never throws on a missing path. A missing key shows
    // as this failure, under the pointer's trace.
    ASSERT_TRUE(report.contains(pointer));
    EXPECT_EQ(report.at(pointer), c.value);
  }
  // --operation narrows operations to a single entry. Without --types, types reads as null.
  EXPECT_EQ(report["operations"].size(), 1u);
  EXPECT_TRUE(RunJson({})["types"].is_null());
}

// Keys come out in the object's stored order. For parsed ordered_json, that is the order of the
// text.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Every object of the output has the keys its schema definition lists, in that order.
TEST_F(InspectViewsTest, JsonKeysComeInTheOrderTheSchemaLists) {
  // Binary mode hands the schema file's bytes to the parser unchanged.
  std::ifstream file(test::SourcePath("docs/inspect.schema.json"), std::ios::binary);
  ASSERT_TRUE(file) << "docs/inspect.schema.json";
  const Json schema = Json::parse(file);
  const Json report = RunJson({"--types", "--operation", "Place"});
  // The failure object comes from a run with an unknown operation, and it is checked against the
  // failure definition.
  const Json failure = Json::parse(Run({"--operation", "Nope", "--json"}).out);
  const struct {
    const char* definition;
    Json object;
  } cases[] = {
      {"report", report},
      {"service", report["services"][0]},
      {"port", report["services"][0]["ports"][0]},
      {"operation", report["operations"][0]},
      {"parameter", report["operations"][0]["input"][0]},
      {"returnType", report["operations"][0]["returnType"]},
      {"header", report["operations"][0]["headers"][0]},
      {"types", report["types"]},
      {"structure", report["types"]["structures"][0]},
      {"member", report["types"]["structures"][0]["members"][0]},
      {"array", report["types"]["arrays"][0]},
      {"enumeration", report["types"]["enumerations"][0]},
      {"failure", failure},
  };
  // Each object's keys must equal its definition's properties, order included, and must also equal
  // its required array. So every listed property is required and always written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    const Json& definition = schema["$defs"][c.definition];
    ASSERT_TRUE(definition.is_object());
    EXPECT_EQ(Keys(c.object), Keys(definition["properties"]));
    EXPECT_EQ(Json(Keys(c.object)), definition["required"]);
  }
  // The nested error object is checked for key order against its properties only, since no
  // required list is compared for it.
  EXPECT_EQ(Keys(failure["error"]), Keys(schema["$defs"]["failure"]["properties"]["error"]["properties"]));
}

}  // namespace
}  // namespace kx::cli
