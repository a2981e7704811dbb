// The operation questions of a client, asked of a description read from a file and of a
// port chosen by name: binding and body texts, method namespaces, soapAction lookups,
// part types, in/out tests, parameter walks, headers, faults and return types.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "component/wsdl_client.h"
#include "test_paths.h"
#include "xml/qualified_name.h"

namespace kx {
namespace {

// The XML Schema namespace used in the expected part types.
const std::u16string kXsd = u"http://www.w3.org/2001/XMLSchema";
// Expected as the input encodingStyle of Add.
const std::u16string kEncoding = u"http://schemas.xmlsoap.org/soap/encoding/";

// Turns a name under the query data folder into a location that LoadLocation accepts.
std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("query/" + name)); }

// Builds an expected type name in the XML Schema namespace.
QualifiedName Xsd(std::u16string local) { return QualifiedName{kXsd, std::move(local)}; }

// For trace labels; the fixtures' names are ASCII.
std::string Ascii(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Each test starts from a new client with operations.wsdl loaded and PlainPort of Svc selected. An
// ASSERT failing in SetUp ends the test before its body runs.
class OperationQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client_.LoadLocation(Fixture("operations.wsdl")));
    ASSERT_TRUE(client_.SelectServicePort(u"Svc", u"PlainPort"));
  }

  WsdlClient client_;
};

// Binding and body texts come back as written, empty ones included.
TEST_F(OperationQueriesTest, BindingAndBodyTexts) {
  struct Case {
    const char* label;
    std::optional<std::u16string> answer;
    std::optional<std::u16string> expected;
  };
  // The queries run while the array is built, all against PlainPort, before any expectation is
  // checked.
  const Case cases[] = {
      {"binding style is not defaulted", client_.BindingStyle(), u""},
      {"transport", client_.BindingTransport(), u"http://schemas.xmlsoap.org/soap/http"},
      {"soapAction keeps its quotes", client_.MethodSoapAction(u"Add"), u"\"urn:ops#Add\""},
      {"empty soapAction", client_.MethodSoapAction(u"Echo"), u"\"\""},
      {"absent soapAction", client_.MethodSoapAction(u"Untyped"), u""},
      {"input use", client_.InputBodyUse(u"Add"), u"encoded"},
      {"output use", client_.OutputBodyUse(u"Add"), u"literal"},
      {"input encodingStyle", client_.InputBodyEncodingStyle(u"Add"), kEncoding},
      {"output encodingStyle", client_.OutputBodyEncodingStyle(u"Add"), u"urn:out-style"},
      {"absent use", client_.InputBodyUse(u"Get"), u""},
      {"output of a one-way operation", client_.OutputBodyUse(u"OneWay"), u""},
      {"operation without children", client_.InputBodyEncodingStyle(u"Lost"), u""},
      {"unknown operation", client_.MethodSoapAction(u"Missing"), std::nullopt},
      {"names compare exactly", client_.InputBodyUse(u"add"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.answer, c.expected);
  }
}

TEST_F(OperationQueriesTest, OperationStyleFallsBackToTheBindingThenToDocument) {
  struct Case {
    const char16_t* port;
    const char16_t* operation;
    std::optional<std::u16string> expected;
  };
  // The answer is the operation's own style if it has one, then the binding's style, then
  // "document".
  const Case cases[] = {
      {u"PlainPort", u"Add", u"document"},  // neither the operation nor the binding has one
      {u"PlainPort", u"Echo", u"rpc"},      // the operation's own
      {u"StyledPort", u"Add", u"rpc"},      // the binding's
      {u"StyledPort", u"Echo", u"document"}, {u"StyledPort", u"Get", std::nullopt},  // not in that binding
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Ascii(c.operation));
    // Each case selects its port, so the last case leaves StyledPort selected for the check after
    // the loop.
    ASSERT_TRUE(client_.SelectServicePort(u"Svc", c.port));
    EXPECT_EQ(client_.OperationBindingStyle(c.operation), c.expected);
  }
  // StyledPort's binding has its own style, which the port-wide query returns as is.
  EXPECT_EQ(client_.BindingStyle(), u"rpc");
}

// A literal body answers the target namespace of the definitions, whatever its namespace
// attribute says; any other use, empty included, answers the attribute.
TEST_F(OperationQueriesTest, MethodNamespaceOfLiteralAndEncodedBodies) {
  struct Case {
    const char16_t* operation;
    std::optional<std::u16string> expected;
  };
  // An unknown operation gives no answer, but an operation with no input element still answers
  // with an empty namespace.
  const Case cases[] = {
      {u"Echo", u"urn:ops"},    // literal, namespace='urn:ignored'
      {u"Add", u"urn:method"},  // encoded
      {u"Get", u"urn:get"},     // no use
      {u"Lost", u""},           // no input element: an empty namespace attribute
      {u"Missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Ascii(c.operation));
    EXPECT_EQ(client_.MethodNamespace(c.operation), c.expected);
  }
}

TEST_F(OperationQueriesTest, MethodBySoapActionMatchesTheStoredTextInNameOrder) {
  struct Case {
    const char16_t* action;
    std::optional<QualifiedName> expected;
  };
  // The action is compared with the stored text exactly, including quotes and case. When several
  // operations share an action, the first operation name in sort order wins.
  const Case cases[] = {
      {u"\"urn:ops#Add\"", QualifiedName{u"urn:ops", u"Add"}},
      {u"urn:ops#Add", std::nullopt},                            // the stored text has quotes
      {u"\"urn:shared\"", QualifiedName{u"urn:ops", u"Empty"}},  // Empty sorts before Get
      {u"\"\"", QualifiedName{u"urn:ops", u"Echo"}},
      {u"\"URN:shared\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Ascii(c.action));
    EXPECT_EQ(client_.MethodBySoapAction(c.action), c.expected);
  }
}

TEST_F(OperationQueriesTest, PartTypes) {
  struct Case {
    const char* label;
    std::optional<QualifiedName> answer;
    std::optional<QualifiedName> expected;
  };
  // Parts are looked up by name in the input or output message of the named operation only.
  const Case cases[] = {
      {"input type part", client_.InputPartType(u"Add", u"b"), Xsd(u"int")},
      {"output type part", client_.OutputPartType(u"Add", u"result"), Xsd(u"long")},
      {"only in the output", client_.InputPartType(u"Add", u"result"), std::nullopt},
      {"unwrapped particle", client_.InputPartType(u"Get", u"id"), Xsd(u"int")},
      {"wrapper part is gone", client_.InputPartType(u"Get", u"parameters"), std::nullopt},
      // A particle whose anonymous structure type has no name of its own is named after it.
      {"anonymous structure particle", client_.OutputPartType(u"Get", u"pt"), QualifiedName{u"", u"pt"}},
      {"particle without any type", client_.InputPartType(u"Get", u"untyped"), std::nullopt},
      {"message that does not exist", client_.InputPartType(u"Lost", u"a"), std::nullopt},
      {"one-way output", client_.OutputPartType(u"OneWay", u"text"), std::nullopt},
      {"unknown operation", client_.InputPartType(u"Missing", u"a"), std::nullopt},
  };
  // A missing message, a missing output and an unknown operation all give no answer rather than an
  // error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.answer, c.expected);
  }
}

TEST_F(OperationQueriesTest, InAndOutPartsCompareTheTypesOnBothSides) {
  struct Case {
    const char16_t* operation;
    const char16_t* part;
    bool input;
    bool output;
  };
  // IsInputPart needs the part in the input and an equal type answer for the same name on the
  // output side. IsOutputPart checks the same pair, but needs the part in the output.
  const Case cases[] = {
      {u"Add", u"a", true, true},          // same name and type in both messages
      {u"Add", u"b", false, false},        // only in the input
      {u"Add", u"result", false, false},   // only in the output
      {u"Echo", u"text", false, false},    // in both, with other types
      {u"OneWay", u"text", false, false},  // no output message
      // Only in the input, but its type resolves on neither side: the two empty answers agree.
      {u"Get", u"untyped", true, false},
      {u"Missing", u"a", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Ascii(c.part));
    EXPECT_EQ(client_.IsInputPart(c.operation, c.part), c.input);
    EXPECT_EQ(client_.IsOutputPart(c.operation, c.part), c.output);
  }
}

TEST_F(OperationQueriesTest, MethodParamsComeFromTheParameterOrder) {
  // Only names listed in the operation's parameter order count, whatever parts its messages hold.
  EXPECT_TRUE(client_.IsMethodParam(u"Add", u"a"));
  EXPECT_TRUE(client_.IsMethodParam(u"Add", u"b"));
  EXPECT_FALSE(client_.IsMethodParam(u"Add", u"result"));
  EXPECT_FALSE(client_.IsMethodParam(u"Echo", u"text"));  // no parameter order
  EXPECT_FALSE(client_.IsMethodParam(u"Missing", u"a"));
}

// Parts are walked in name order; Next re-walks from the first part every time.
TEST_F(OperationQueriesTest, ParameterWalk) {
  // The largest position finds nothing.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* label;
    std::optional<ParamAnswer> answer;
    std::optional<std::u16string> name;
    std::int32_t position;
  };
  // NextInParam(op, p) answers the part at index p + 1 and reports position p + 1. A negative p
  // picks the first part but still reports p + 1, as -5 gives "a" with -4.
  const Case cases[] = {
      {"first input by name", client_.FirstInParam(u"Add"), u"a", 0},
      {"next after 0", client_.NextInParam(u"Add", 0), u"b", 1},
      {"next after 1 reaches the end", client_.NextInParam(u"Add", 1), std::nullopt, 0},
      {"-1 takes no step", client_.NextInParam(u"Add", -1), u"a", 0},
      {"-5 takes no step", client_.NextInParam(u"Add", -5), u"a", -4},
      {"largest position", client_.NextInParam(u"Add", kMax), std::nullopt, 0},
      {"first output", client_.FirstOutParam(u"Add"), u"a", 0},
      {"next output", client_.NextOutParam(u"Add", 0), u"result", 1},
      {"unwrapped output", client_.FirstOutParam(u"Get"), u"pt", 0},
      {"message without parts", client_.FirstInParam(u"Empty"), std::nullopt, 0},
      {"negative on an empty message", client_.NextInParam(u"Empty", -3), std::nullopt, 0},
      {"one-way output", client_.FirstOutParam(u"OneWay"), std::nullopt, 0},
      {"unknown operation", client_.NextInParam(u"Missing", -1), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The answer must be present exactly when a name is expected. The position is only compared
    // for present answers.
    ASSERT_EQ(c.answer.has_value(), c.name.has_value());
    if (!c.answer) continue;
    EXPECT_EQ(c.answer->name, *c.name);
    EXPECT_EQ(c.answer->position, c.position);
  }
}

TEST_F(OperationQueriesTest, HeaderAndHeaderFaultPartTypes) {
  const QualifiedName pointType{u"urn:ops", u"Point"};
  struct Case {
    const char* label;
    std::optional<QualifiedName> answer;
    std::optional<QualifiedName> expected;
  };
  // A header matches only when both its namespace and its local part name are equal. The first
  // header that matches the name ends the search.
  const Case cases[] = {
      {"input header of an element part", client_.InputHeaderPartType(u"Echo", {u"urn:hdr", u"token"}), Xsd(u"string")},
      {"namespace must match", client_.InputHeaderPartType(u"Echo", {u"", u"token"}), std::nullopt},
      {"first match decides", client_.InputHeaderPartType(u"Echo", {u"urn:first", u"session"}), std::nullopt},
      {"output header without namespace", client_.OutputHeaderPartType(u"Echo", {u"", u"session"}), Xsd(u"int")},
      {"header of the other side", client_.OutputHeaderPartType(u"Echo", {u"urn:hdr", u"token"}), std::nullopt},
      {"first header fault", client_.InputHeaderFaultPartType(u"Echo", {u"urn:hf", u"code"}), Xsd(u"int")},
      {"second header fault", client_.InputHeaderFaultPartType(u"Echo", {u"urn:hf", u"detail"}), pointType},
      {"header fault namespace", client_.InputHeaderFaultPartType(u"Echo", {u"urn:hdr", u"code"}), std::nullopt},
      {"no output header faults", client_.OutputHeaderFaultPartType(u"Echo", {u"urn:hf", u"code"}), std::nullopt},
      {"unknown operation", client_.InputHeaderPartType(u"Missing", {u"urn:hdr", u"token"}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.answer, c.expected);
  }
}

// Binding faults in document order, each through the port type fault of its name.
TEST_F(OperationQueriesTest, FaultDetailPartTypes) {
  struct Case {
    const char* label;
    std::optional<QualifiedName> answer;
    std::optional<QualifiedName> expected;
  };
  // Only the local part name selects the part; the namespace given is not consulted.
  const Case cases[] = {
      {"first fault's message", client_.FaultDetailPartType(u"Echo", {u"", u"code"}), Xsd(u"int")},
      {"a later fault's message", client_.FaultDetailPartType(u"Echo", {u"", u"detail"}),
       QualifiedName{u"urn:ops", u"Point"}},
      {"namespace is not consulted", client_.FaultDetailPartType(u"Echo", {u"urn:whatever", u"code"}), Xsd(u"int")},
      {"no fault has the part", client_.FaultDetailPartType(u"Echo", {u"", u"text"}), std::nullopt},
      {"operation without faults", client_.FaultDetailPartType(u"Add", {u"", u"code"}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.answer, c.expected);
  }
}

// The named output part, else the output's first part: the first in document order, or
// for an unwrapped message its last particle.
TEST_F(OperationQueriesTest, ReturnTypeFallsBackToTheFirstPart) {
  struct Case {
    const char* label;
    std::optional<QualifiedName> answer;
    std::optional<QualifiedName> expected;
  };
  // A name not in the output falls back to the output's first part, here the long-typed one rather
  // than the named int.
  const Case cases[] = {
      {"named part", client_.OperationReturnType(u"Add", u"a"), Xsd(u"int")},
      {"first in document order", client_.OperationReturnType(u"Add", u"missing"), Xsd(u"long")},
      {"last particle", client_.OperationReturnType(u"Get", u""), Xsd(u"double")},
      {"last particle without a type", client_.OperationReturnType(u"Untyped", u"x"), std::nullopt},
      {"typed particle of the same message", client_.OperationReturnType(u"Untyped", u"id"), Xsd(u"int")},
      {"no parts", client_.OperationReturnType(u"Empty", u"x"), std::nullopt},
      {"no output message", client_.OperationReturnType(u"OneWay", u"text"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.answer, c.expected);
  }
}

// Every question answers nothing until a port with a known binding is selected.
TEST(OperationQueriesSelectionTest, NothingIsFoundWithoutASelectedBinding) {
  struct Case {
    const char* label;
    bool load;
    const char16_t* service;  // null: no selection
    const char16_t* port;
  };
  // Port names are matched case-sensitively, so "plainport" is an unknown port.
  const Case cases[] = {
      {"no model", false, u"Svc", u"PlainPort"},
      {"before any selection", true, nullptr, nullptr},
      {"unknown service", true, u"Nope", u"PlainPort"},
      {"unknown port", true, u"Svc", u"plainport"},
      {"port whose binding is missing", true, u"Svc", u"Unbound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WsdlClient client;
    if (c.load) {
      ASSERT_TRUE(client.LoadLocation(Fixture("operations.wsdl")));
    }
    // The selection's result is ignored; only its effect on the later queries is checked.
    if (c.service != nullptr) client.SelectServicePort(c.service, c.port);
    // EXPECT_FALSE on an optional checks that it is empty, so each query must give no answer
    // rather than an empty one.
    EXPECT_FALSE(client.BindingStyle());
    EXPECT_FALSE(client.BindingTransport());
    EXPECT_FALSE(client.MethodSoapAction(u"Add"));
    EXPECT_FALSE(client.MethodNamespace(u"Add"));
    EXPECT_FALSE(client.InputBodyUse(u"Add"));
    EXPECT_FALSE(client.OutputBodyEncodingStyle(u"Add"));
    EXPECT_FALSE(client.MethodBySoapAction(u"\"urn:ops#Add\""));
    EXPECT_FALSE(client.IsMethodParam(u"Add", u"a"));
    EXPECT_FALSE(client.InputPartType(u"Add", u"a"));
    EXPECT_FALSE(client.OutputPartType(u"Add", u"a"));
    EXPECT_FALSE(client.IsInputPart(u"Add", u"a"));
    EXPECT_FALSE(client.IsOutputPart(u"Add", u"a"));
    EXPECT_FALSE(client.FirstInParam(u"Add"));
    EXPECT_FALSE(client.NextInParam(u"Add", -1));
    EXPECT_FALSE(client.FirstOutParam(u"Add"));
    EXPECT_FALSE(client.NextOutParam(u"Add", -1));
    EXPECT_FALSE(client.InputHeaderPartType(u"Echo", {u"urn:hdr", u"token"}));
    EXPECT_FALSE(client.OutputHeaderPartType(u"Echo", {u"", u"session"}));
    EXPECT_FALSE(client.InputHeaderFaultPartType(u"Echo", {u"urn:hf", u"code"}));
    EXPECT_FALSE(client.OutputHeaderFaultPartType(u"Echo", {u"urn:hf", u"code"}));
    EXPECT_FALSE(client.FaultDetailPartType(u"Echo", {u"", u"code"}));
    EXPECT_FALSE(client.OperationReturnType(u"Add", u"result"));
    EXPECT_FALSE(client.OperationBindingStyle(u"Add"));
  }
}

// A failed selection keeps its names, and the next document is asked with them.
TEST(OperationQueriesSelectionTest, SelectionNamesOutliveTheDocument) {
  WsdlClient client;
  // The names are recorded even though the selection fails for lack of a model.
  EXPECT_FALSE(client.SelectServicePort(u"Svc", u"PlainPort"));  // no model yet
  EXPECT_FALSE(client.MethodSoapAction(u"Add"));
  ASSERT_TRUE(client.LoadLocation(Fixture("operations.wsdl")));
  // After the load, the query answers from the names kept earlier, without selecting again.
  EXPECT_EQ(client.MethodSoapAction(u"Add"), u"\"urn:ops#Add\"");
}

}  // namespace
}  // namespace kx
