// Operation questions through the component's interface: outputs are written only with
// a TRUE flag, empty texts are still written, and a failed Next leaves the position.
#include <gtest/gtest.h>

#include <string>

#include "component/zrwsdl_client_obj.h"
#include "test_bstr.h"
#include "test_paths.h"

namespace kx {
namespace {

using test::InText;
using test::OutText;

using test::Wide;

// Each test gets a new component that has parsed the operations description and selected port
// PlainPort of service Svc, so every query below runs against that one binding.
class QueryInterfaceTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body. The file is parsed before a port is read, and each
  // step checks both the S_OK return and a TRUE result.
  void SetUp() override {
    InText url(Wide(test::FileLocation(test::DataPath("query/operations.wsdl"))));
    // The result starts FALSE so a call that never writes it cannot pass the check that follows.
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(component_.ParseFile(url, &result), S_OK);
    ASSERT_EQ(result, VARIANT_TRUE);
    Select(u"PlainPort");
  }

  // An ASSERT inside this void helper only returns from the helper. A caller other than SetUp
  // keeps running after a failed selection unless it checks for fatal failures.
  void Select(std::u16string_view port) {
    InText service(u"Svc");
    InText portName(port);
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(component_.ReadServiceDesc(service, portName, &result), S_OK);
    ASSERT_EQ(result, VARIANT_TRUE);
  }

  ZRWSDLclientobj component_;
};

// A style is written exactly when the result is TRUE; Missing names no operation, so its out text
// stays untouched.
TEST_F(QueryInterfaceTest, TextAnswersAreWrittenOnlyWhenFound) {
  struct Case {
    const char16_t* operation;
    VARIANT_BOOL result;
    const char16_t* text;  // null: nothing written
  };
  const Case cases[] = {
      {u"Add", VARIANT_TRUE, u"document"},
      {u"Echo", VARIANT_TRUE, u"rpc"},
      {u"Missing", VARIANT_FALSE, nullptr},
  };
  for (const Case& c : cases) {
    const std::u16string_view name = c.operation;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    InText operation(c.operation);
    OutText style;
    VARIANT_BOOL result = VARIANT_FALSE;
    // A name that is not found still returns S_OK: the call reports "not found" through the result
    // flag, not through the return code.
    EXPECT_EQ(component_.GetOperationBindingStyle(operation, &style, &result), S_OK);
    EXPECT_EQ(result, c.result);
    // Written() tells an untouched out text from one that was set, which Text() alone cannot do
    // for an empty answer.
    EXPECT_EQ(style.Written(), c.text != nullptr);
    if (c.text != nullptr) {
      EXPECT_EQ(style.Text(), c.text);
    }
  }
}

// An empty answer is an answer: TRUE, and the empty text is written.
TEST_F(QueryInterfaceTest, EmptyBindingStyleIsWritten) {
  OutText style;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component_.GetSOAPBindingStyle(&style, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  // Written is asserted on its own, so the empty Text below is known to come from a write.
  EXPECT_TRUE(style.Written());
  EXPECT_EQ(style.Text(), u"");
}

// The trace steps through the input parts of Add. First gives "a" at 0, Next gives "b" at 1, Next
// from 1 fails and keeps 1, and Next from -1 gives "a" at 0 again.
TEST_F(QueryInterfaceTest, NextParamLeavesThePositionWhenItReachesTheEnd) {
  InText method(u"Add");
  OutText first;
  // No answer holds 99, so seeing 0 afterwards shows that First wrote the position.
  LONG position = 99;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component_.GetFirstInParamName(method, &first, &position, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(first.Text(), u"a");
  EXPECT_EQ(position, 0);

  OutText next;
  EXPECT_EQ(component_.GetNextInParamName(method, &next, &position, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(next.Text(), u"b");
  EXPECT_EQ(position, 1);

  // This step is past the last input part: the result is FALSE, the text is unwritten and the
  // position stays 1, so a caller's loop can stop without losing its place.
  OutText past;
  EXPECT_EQ(component_.GetNextInParamName(method, &past, &position, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_FALSE(past.Written());
  EXPECT_EQ(position, 1);

  OutText again;
  // -1 stands one before the first part, so Next lands on position 0, just as First does.
  position = -1;
  EXPECT_EQ(component_.GetNextInParamName(method, &again, &position, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(again.Text(), u"a");
  EXPECT_EQ(position, 0);
}

// The action is matched as written, quotes included. The quoted form finds Add in urn:ops; the
// bare form finds nothing and writes neither output.
TEST_F(QueryInterfaceTest, MethodNamesBySoapActionWritesNameAndNamespace) {
  struct Case {
    const char16_t* action;
    VARIANT_BOOL result;
    const char16_t* method;  // null: nothing written
    const char16_t* ns;
  };
  const Case cases[] = {
      {u"\"urn:ops#Add\"", VARIANT_TRUE, u"Add", u"urn:ops"},
      {u"urn:ops#Add", VARIANT_FALSE, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::u16string_view action = c.action;
    SCOPED_TRACE(std::string(action.begin(), action.end()));
    InText soapAction(c.action);
    OutText method;
    OutText ns;
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(component_.GetMethodNamesBySOAPAction(soapAction, &method, &ns, &result), S_OK);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(method.Written(), c.method != nullptr);
    EXPECT_EQ(ns.Written(), c.ns != nullptr);
    if (c.method != nullptr) {
      EXPECT_EQ(method.Text(), c.method);
    }
    if (c.ns != nullptr) {
      EXPECT_EQ(ns.Text(), c.ns);
    }
  }
}

// Three queries are tried here. The return type of Get with an empty part name is double in the
// XML Schema namespace. A header part asked with a namespace that does not match gives FALSE and
// writes nothing. Part a of Add counts as an input part.
TEST_F(QueryInterfaceTest, PartTypeQueriesWriteTypeAndNamespace) {
  InText method(u"Get");
  InText part(u"");
  OutText type;
  OutText ns;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component_.GetOperationReturnType(method, part, &type, &ns, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(type.Text(), u"double");
  EXPECT_EQ(ns.Text(), u"http://www.w3.org/2001/XMLSchema");

  InText operation(u"Echo");
  InText headerPart(u"token");
  InText wrongNs(u"urn:other");
  OutText missType;
  OutText missNs;
  // The result starts TRUE so the FALSE that follows must come from the call.
  result = VARIANT_TRUE;
  EXPECT_EQ(component_.GetInputHeaderPartType(operation, headerPart, wrongNs, &missType, &missNs, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_FALSE(missType.Written());
  EXPECT_FALSE(missNs.Written());

  InText inPart(u"a");
  result = VARIANT_FALSE;
  InText add(u"Add");
  EXPECT_EQ(component_.IsInputMsgPart(add, inPart, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
}

// Null strings are empty strings: no operation has an empty name.
TEST_F(QueryInterfaceTest, NullArgumentsFindNothing) {
  OutText action;
  VARIANT_BOOL result = VARIANT_TRUE;
  // A null text in place of the operation name still returns S_OK; it matches nothing, and the
  // action stays unwritten.
  EXPECT_EQ(component_.GetMethodSOAPAction(nullptr, &action, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_FALSE(action.Written());
}

}  // namespace
}  // namespace kx
