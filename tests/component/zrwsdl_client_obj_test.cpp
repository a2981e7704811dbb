// The calling conventions of the component's interface methods: BSTR arguments, flags,
// which outputs are written when, a missing engine, and the HTTP settings and address
// methods whose answers need no document.
#include "component/zrwsdl_client_obj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/wsdl_client.h"
#include "method_table.h"
#include "test_bstr.h"
#include "test_paths.h"

namespace kx {
namespace {

using test::InText;
using test::OutText;

// Turns a name under the loading data folder into the location form that ParseFile loads.
std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("loading/" + name)); }

using test::Wide;

// The result starts as TRUE, so a FALSE answer shows the method wrote it. The HRESULT is expected
// to be S_OK whether or not the load succeeded.
VARIANT_BOOL ParseFile(ZRWSDLclientobj& component, const std::string& location) {
  InText url(Wide(location));
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.ParseFile(url, &result), S_OK);
  return result;
}

// The result starts as FALSE, so TRUE shows the getter answered. The getter is expected to answer
// TRUE whatever agent is stored.
std::u16string UserAgent(ZRWSDLclientobj& component) {
  OutText agent;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.GetUserAgent(&agent, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  return agent.Text();
}

// Every method, driven through the interface table with a TRUE flag and unwritten
// outputs beforehand: without an engine each reports FALSE and writes nothing.
TEST(ZRWSDLclientobjTest, WithoutEngineEveryMethodReportsFalseAndWritesNothing) {
  // The component is built with a null engine, which each interface method must tolerate.
  ZRWSDLclientobj component{std::unique_ptr<WsdlClient>()};
  for (const cli::MethodInfo& method : cli::MethodTable()) {
    SCOPED_TRACE(std::string(method.name));
    // Holds one argument slot per parameter, plus the result flag.
    cli::CallFrame frame(method.params.size());
    for (std::size_t i = 0; i < method.params.size(); ++i) {
      const cli::MethodParam& param = method.params[i];
      // Only string inputs get text. Output strings stay null so that any write to them would
      // show.
      if (param.type == cli::ParamType::Bstr && param.direction == cli::ParamDirection::In) {
        frame[i].text = ToBstr(u"x");
      } else if (param.type == cli::ParamType::Int || param.type == cli::ParamType::Long) {
        // Numbers get 7 whether they are inputs or outputs, so an untouched numeric output must
        // still read 7 afterwards.
        frame.SetNumber(i, param.type, 7);
      }
    }
    // Starts TRUE so that a written FALSE can be seen.
    frame.result = VARIANT_TRUE;
    const HRESULT hr = method.call(component, frame);

    // A method with a result flag returns S_OK and puts FALSE in the flag. A method without one
    // signals the missing engine as S_FALSE.
    EXPECT_EQ(hr, method.hasResultFlag ? S_OK : S_FALSE);
    if (method.hasResultFlag) {
      EXPECT_EQ(frame.result, VARIANT_FALSE);
    }
    for (std::size_t i = 0; i < method.params.size(); ++i) {
      const cli::MethodParam& param = method.params[i];
      SCOPED_TRACE(std::string(param.name));
      // Inputs are not checked; only outputs must be left exactly as they were set.
      if (param.direction == cli::ParamDirection::In) continue;
      switch (param.type) {
        case cli::ParamType::Bstr: EXPECT_EQ(frame[i].text, nullptr); break;
        case cli::ParamType::Int:
        case cli::ParamType::Long: EXPECT_EQ(frame.Number(i, param.type), 7); break;
        case cli::ParamType::Variant: EXPECT_EQ(frame[i].variant.vt, VT_EMPTY); break;
      }
    }
  }
}

TEST(ZRWSDLclientobjTest, UserAgentHasItsDefaultAndRoundTripsThroughUtf8) {
  struct Case {
    const char* description;
    std::u16string agent;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", u"Probe/1.0", "Probe/1.0"},
      {"Latin-1 and BMP", u"caf\u00e9 \u20ac \u4e2d", "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"},
      {"surrogate pair, each half by itself", u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
      {"empty", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // A new component per case, so the default agent is read before any set.
    ZRWSDLclientobj component;
    EXPECT_EQ(UserAgent(component), u"KX Proxy generator for WSDL");

    InText agent(c.agent);
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(component.SetUserAgent(agent, &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    // The engine keeps the agent as UTF-8. For the surrogate case, each half is encoded by itself,
    // as the case description says.
    EXPECT_EQ(component.Client()->UserAgent(), c.utf8);
    // Reading the agent back converts the stored UTF-8 to the same UTF-16 text that was set.
    EXPECT_EQ(UserAgent(component), c.agent);
  }
}

TEST(ZRWSDLclientobjTest, StringArgumentsEndAtTheirFirstZeroAndNullIsEmpty) {
  ZRWSDLclientobj component;
  VARIANT_BOOL result = VARIANT_FALSE;

  // The BSTR holds five code units, but the argument ends at the embedded zero, so only "ab" is
  // stored.
  InText withZero(std::u16string(u"ab\0cd", 5));
  EXPECT_EQ(component.SetUserAgent(withZero, &result), S_OK);
  EXPECT_EQ(UserAgent(component), u"ab");

  // A null BSTR is taken as an empty string and the call still reports TRUE.
  EXPECT_EQ(component.SetUserAgent(nullptr, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(UserAgent(component), u"");

  InText service(u"S");
  EXPECT_EQ(component.ReadServiceDesc(service, service, &result), S_OK);
  // Null names overwrite the "S" recorded by the call before, leaving both selections empty.
  EXPECT_EQ(component.ReadServiceDesc(nullptr, nullptr, &result), S_OK);
  EXPECT_EQ(component.Client()->SelectedService(), u"");
  EXPECT_EQ(component.Client()->SelectedPort(), u"");

  // Null headers are stored as empty text, also with TRUE.
  EXPECT_EQ(component.SetHTTPHeaders(nullptr, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(component.Client()->ExtraHeaders(), "");
}

TEST(ZRWSDLclientobjTest, HttpHeadersAreStoredAsUtf8) {
  ZRWSDLclientobj component;
  InText headers(u"X-Name: \u00e9\r\nX-Other: 1\r\n");
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.SetHTTPHeaders(headers, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  // The non-ASCII character is stored as its UTF-8 bytes, and the CRLF separators are kept
  // unchanged.
  EXPECT_EQ(component.Client()->ExtraHeaders(), "X-Name: \xC3\xA9\r\nX-Other: 1\r\n");
}

TEST(ZRWSDLclientobjTest, HttpTimeoutIsStoredUnchanged) {
  ZRWSDLclientobj component;
  // The default timeout before any set.
  EXPECT_EQ(component.Client()->Timeout(), 100000);
  // Negative, zero and both 32-bit extremes are all stored as given, with no clamping, and each is
  // accepted with TRUE.
  for (const INT period : {-1, 0, 1, 250, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(period);
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(component.SetHTTPTimeout(period, &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    EXPECT_EQ(component.Client()->Timeout(), period);
  }
}

TEST(ZRWSDLclientobjTest, SoapAddressBeforeAnySelectionIsTrueAndEmpty) {
  ZRWSDLclientobj component;
  OutText host;
  OutText uri;
  // -5 is a marker. The call must overwrite it, but no particular port value is required.
  INT port = -5;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.GetSOAPAddress(&host, &uri, &port, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  // Both strings are written even though they are empty, unlike the description-wide getters
  // below.
  ASSERT_TRUE(host.Written());
  ASSERT_TRUE(uri.Written());
  EXPECT_EQ(host.Text(), u"");
  EXPECT_EQ(uri.Text(), u"");
  EXPECT_NE(port, -5);
}

TEST(ZRWSDLclientobjTest, ReadServiceDescWithoutModelRecordsTheNamesAndReportsFalse) {
  ZRWSDLclientobj component;
  InText service(u"Quotes");
  InText port(u"QuotesPort");
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.ReadServiceDesc(service, port, &result), S_OK);
  // The names are kept even though there is no model to select from, so the call reports FALSE.
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(component.Client()->SelectedService(), u"Quotes");
  EXPECT_EQ(component.Client()->SelectedPort(), u"QuotesPort");

  OutText host;
  OutText uri;
  INT portNumber = 0;
  EXPECT_EQ(component.GetSOAPAddress(&host, &uri, &portNumber, &result), S_OK);
  // The address query still answers TRUE with an empty host after the failed selection.
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(host.Text(), u"");
}

TEST(ZRWSDLclientobjTest, DescriptionWideAnswersNeedAModel) {
  ZRWSDLclientobj component;
  OutText tns;
  OutText services;
  OutText ports;
  InText service(u"S");
  // Each flag is reset to TRUE before a call, so each FALSE is the method's own answer.
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.GetDefinitionsTNS(&tns, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  result = VARIANT_TRUE;
  EXPECT_EQ(component.GetServiceList(&services, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  result = VARIANT_TRUE;
  EXPECT_EQ(component.GetPortList(service, &ports, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  // With no model, none of the three outputs is written.
  EXPECT_FALSE(tns.Written());
  EXPECT_FALSE(services.Written());
  EXPECT_FALSE(ports.Written());
}

TEST(ZRWSDLclientobjTest, ParseFileLoadsAFileLocationAndTheListsAnswer) {
  ZRWSDLclientobj component;
  ASSERT_EQ(ParseFile(component, Fixture("minimal.wsdl")), VARIANT_TRUE);

  OutText tns;
  OutText services;
  OutText ports;
  InText service(u"NoSuchService");
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.GetDefinitionsTNS(&tns, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(tns.Written());
  result = VARIANT_FALSE;
  EXPECT_EQ(component.GetServiceList(&services, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(services.Written());
  result = VARIANT_FALSE;
  // An unknown service name is not a failure: the port list answers TRUE with empty text.
  EXPECT_EQ(component.GetPortList(service, &ports, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(ports.Text(), u"");
}

TEST(ZRWSDLclientobjTest, ParseFileReportsFalseForLocationsItCannotLoad) {
  struct Case {
    const char* description;
    std::string location;
  };
  // Each location fails before any document is parsed, so the earlier model stays; the empty
  // location is one of them.
  const Case cases[] = {
      {"plain path without file://", test::DataPath("loading/minimal.wsdl")},
      {"missing file", Fixture("missing.wsdl")},
      {"empty location", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ZRWSDLclientobj component;
    ASSERT_EQ(ParseFile(component, Fixture("minimal.wsdl")), VARIANT_TRUE);
    EXPECT_EQ(ParseFile(component, c.location), VARIANT_FALSE);
    // The model read before is still there.
    OutText services;
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(component.GetServiceList(&services, &result), S_OK);
    // TRUE here shows the first document is still loaded after the failed call.
    EXPECT_EQ(result, VARIANT_TRUE);
  }
}

TEST(ZRWSDLclientobjTest, ParseFileOfABrokenLocalDocumentLeavesNoModel) {
  ZRWSDLclientobj component;
  ASSERT_EQ(ParseFile(component, Fixture("minimal.wsdl")), VARIANT_TRUE);
  // This file is found and read, and the parse fails, so the model loaded before is dropped.
  EXPECT_EQ(ParseFile(component, Fixture("syntax_error.wsdl")), VARIANT_FALSE);
  OutText services;
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.GetServiceList(&services, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  // With no model, the list is left unwritten, as in the description-wide queries.
  EXPECT_FALSE(services.Written());
}

TEST(ZRWSDLclientobjTest, DescriptionTextIsWrittenEvenWhenFalse) {
  ZRWSDLclientobj component;
  InText proxy(u"Proxy");
  OutText text;
  VARIANT_BOOL result = VARIANT_TRUE;
  // Nothing has been loaded, so the answer is FALSE, yet unlike the list getters the text output
  // is still written.
  EXPECT_EQ(component.GetDescription(proxy, &text, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_TRUE(text.Written());
}

}  // namespace
}  // namespace kx
